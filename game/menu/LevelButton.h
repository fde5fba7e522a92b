#pragma once
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiEvent.h"
#include "game/core/Level.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/Button.h"

namespace qx {

class TutorialStep;

// One level on a world page: label, stars, lock or gem price, the server
// flag's badge, and an arrow at the next level to play. Redrawn on every
// change of the game state.
class LevelButton : public qe::Behaviour {
    QE_COMPONENT(LevelButton)

    using LevelButtonEvent = qe::UiEvent<std::shared_ptr<Level>>;

    qe::Ref<qe::Button> button;
    qe::Ref<qe::Text> label;
    qe::Ref<qe::GameObject> wings, badge, arrow, underConstruction, jamsPriceTag, lockIcon;
    qe::Ref<qe::Text> jamsPriceText;
    // The tutorial step on this button; the arrow gives way while it is shown.
    qe::Ref<TutorialStep> tutorialStep;
    glm::vec4 enabledColor{1, 1, 1, 1}, disabledColor{0.62f, 0.65f, 0.72f, 1};
    std::shared_ptr<Level> level;
    LevelButtonEvent onSelect;
    qe::Ref<qe::GameObject> stars, star1, star2, star3;
    // The images that take the grey, locked look while disabled.
    std::vector<qe::Ref<qe::Image>> imageMaterial;

    LevelButton() = default;
    LevelButton(const LevelButton&) = default;

    void Select();
    void Refresh();
    bool enabledLook() const { return enabled_; }
    void Start() override;
    void OnDestroy() override;

private:
    bool enabled_ = false;
    std::vector<glm::vec4> colors_;
    int subscription_ = 0;
};

}  // namespace qx
