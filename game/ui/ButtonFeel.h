#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

// How a menu button answers the player: it sinks while pressed, grows a
// little and shows a glow with a gold underline while it has the keyboard or
// game-pad focus, so the focus can be followed from the sofa.
class ButtonFeel : public qe::Behaviour {
    QE_COMPONENT(ButtonFeel)

    float pressedScale = 0.93f;
    float focusedScale = 1.06f;
    // Shown while focused.
    qe::Ref<qe::GameObject> focusMark;

    ButtonFeel() = default;
    ButtonFeel(const ButtonFeel&) = default;

    // Adds the focus mark drawn in the button's shape.
    void Build(const std::string& shape);
    bool focused() const;
    void Update() override;
    void OnDisable() override;

private:
    float scale_ = 1.0f;
};

}  // namespace qx
