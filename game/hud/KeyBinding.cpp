/*
 * Polls the bound keys and pad buttons on each update and passes changes on to the target button's
 * events. Update and OnDisable both go through SetPressed, which remembers the last state.
 */
#include "game/hud/KeyBinding.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"

namespace qx {

QE_REGISTER_COMPONENT(KeyBinding);

bool KeyBinding::AnyHeld() const {
    for (const auto& k : keys)
        if (qe::Input::GetKey(k)) return true;
    for (const auto& b : gamepadButtons)
        if (qe::Input::GetGamepadButton(b)) return true;
    return false;
}

void KeyBinding::Update() { SetPressed(AnyHeld()); }

void KeyBinding::OnDisable() { SetPressed(false); }

void KeyBinding::SetPressed(bool pressed) {
    // Only a change gets past here, so a key held for many frames invokes onDown once.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    if (!target) return;
    // A finger still on the button keeps its hold.
    if (pressed) target->onDown.Invoke();
    else if (!target->isHeld()) target->onUp.Invoke();
}

void KeyBinding::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, keys);
    QE_FIELD(v, gamepadButtons);
    QE_FIELD(v, target);
}

}  // namespace qx
