/*
 * Turns the press state kept by Selectable into click, down and up events.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

namespace qe {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// Compares the state around the base call, so a press the base refuses, or a repeated one, raises
// no onDown.
void Button::OnPointerDown(const PointerEventData& e) {
    bool was = pointerDown_;
    Selectable::OnPointerDown(e);
    if (pointerDown_ && !was) onDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData& e) {
    bool was = pointerDown_;
    Selectable::OnPointerUp(e);
    if (was) onUp.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }
void Button::OnSubmit() { Press(); }

void Button::OnDisable() {
    // Read first, as the base call may clear it.
    bool was = pointerDown_;
    Selectable::OnDisable();
    // A hidden pedal is released.
    if (was) onUp.Invoke();
}

QE_REGISTER_COMPONENT(Button);

}  // namespace qe
