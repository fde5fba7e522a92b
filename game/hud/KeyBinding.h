#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"

namespace qx {

// Holds an on-screen button down from the keyboard or a game pad: while any
// of its keys or pad buttons is held, the target button's hold starts
// (`onDown`); when the last one is let go, or the binding is disabled, it
// ends (`onUp`).
class KeyBinding : public qe::Behaviour {
    QE_COMPONENT(KeyBinding)

    std::vector<std::string> keys;            // key names ("right", "d")
    std::vector<std::string> gamepadButtons;  // game-pad button names ("a", "dpright")
    qe::Ref<qe::Button> target;

    bool pressed() const { return pressed_; }
    // Whether any key or pad button of this binding is held now.
    bool AnyHeld() const;

    void Update() override;
    void OnDisable() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    void SetPressed(bool pressed);
    bool pressed_ = false;
};

}  // namespace qx
