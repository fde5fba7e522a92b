/*
 * Eases a button's scale towards a target chosen each frame from its held and focused state, and
 * switches the focus mark with the focus. Build makes the mark; without it only the scale changes.
 */
#include "game/ui/ButtonFeel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/MenuUi.h"

namespace qx {

QE_REGISTER_COMPONENT(ButtonFeel);

void ButtonFeel::Build(const std::string& shape) {
    auto* glow = MenuUi::Stretch(gameObject(), "Focus");
    MenuUi::Shape(glow->gameObject(), shape, {1, 1, 1, 0.22f});
    auto* line = MenuUi::Rect(glow->gameObject(), "Underline", {0.5f, 0}, {0.5f, 1}, {0, -5}, {0, 6});
    line->anchorMin = {0.15f, 0};
    line->anchorMax = {0.85f, 0};
    MenuUi::Shape(line->gameObject(), "hud:pill", MenuUi::Gold);
    glow->gameObject()->SetActive(false);
    focusMark = glow->gameObject();
}

bool ButtonFeel::focused() const {
    auto* events = qe::EventSystem::current();
    return events && events->selectedGameObject() == gameObject();
}

void ButtonFeel::Update() {
    auto* button = gameObject()->GetComponent<qe::Button>();
    bool held = button && button->isHeld();
    // A button that cannot be used shows no focus even while selected; an object without a button
    // goes by the selection alone.
    bool focus = focused() && (!button || button->IsInteractable());
    if (focusMark && focusMark->activeSelf() != focus) focusMark->SetActive(focus);
    // Being held wins over focus, so a focused button still sinks when pressed.
    float target = held ? pressedScale : focus ? focusedScale : 1.0f;
    // The exponential makes the easing independent of the frame rate: a frame of 1/60 s covers
    // about 34% of the remaining way, and two frames of half that length cover the same.
    float k = 1.0f - std::exp(-qe::Time::unscaledDeltaTime() * 25.0f);
    scale_ += (target - scale_) * std::clamp(k, 0.0f, 1.0f);
    // Easing alone would only creep closer, so the last bit is snapped to the target.
    if (std::abs(scale_ - target) < 0.002f) scale_ = target;
    transform()->SetLocalScale({scale_, scale_, 1});
}

// Resets at once, so a button disabled while pressed or focused does not come back with an old
// scale or mark.
void ButtonFeel::OnDisable() {
    scale_ = 1.0f;
    transform()->SetLocalScale({1, 1, 1});
    if (focusMark) focusMark->SetActive(false);
}

}  // namespace qx
