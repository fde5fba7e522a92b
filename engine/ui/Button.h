#pragma once
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/ISubmitHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace qe {

// Clicks on release over the button (or on submit while selected). While a
// pointer holds it down `isHeld()` is true, for on-screen pedals; `onDown`
// and `onUp` report the hold's start and end.
class Button final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    QE_COMPONENT(Button)

    UiEvent<> onClick;
    UiEvent<> onDown;
    UiEvent<> onUp;

    Button() = default;
    Button(const Button&) = default;

    bool isHeld() const { return pointerDown_ && IsInteractable(); }
    // Clicks from code (as if tapped).
    void Press();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;
    void OnDisable() override;
};

}  // namespace qe
