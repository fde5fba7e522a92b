/*
 * Declares a localized heading that holds its text key, so the caption can be looked up again when
 * the language changes.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "game/localization/LocalizedBehaviour.h"
#include "game/core/World.h"
#include "engine/ui/Text.h"

namespace qx {


// The heading of one world page; its world defines the page.
class WorldHeader : public LocalizedBehaviour {
    QE_COMPONENT(WorldHeader)

    qe::Ref<qe::Text> captionText, captionShadow;
    std::shared_ptr<World> world;
    qe::Ref<qe::GameObject> levels, dots;

    WorldHeader() = default;
    // Leaves out key_, which starts empty in a copy until the copy's own Awake derives it from the
    // world.
    WorldHeader(const WorldHeader& o)
        : LocalizedBehaviour(o), captionText(o.captionText), captionShadow(o.captionShadow), world(o.world),
          levels(o.levels), dots(o.dots) {}

    const std::string& key() const { return key_; }
    void Awake() override;
    void Start() override;
    void OnLanguageChanged() override;

private:
    std::string key_;
};

}  // namespace qx
