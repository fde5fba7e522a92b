/*
 * Works out on each update whether the button has the focus, shows the frame to match, and eases
 * its own scale towards a held, focused or resting size.
 */
#include "game/store/FocusFrame.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

namespace qx {

QE_REGISTER_COMPONENT(FocusFrame);

void FocusFrame::Update() {
    auto* events = qe::EventSystem::current();
    bool focused = button && events && events->selectedGameObject() == button->gameObject() && button->IsInteractable();
    if (frame && frame->activeSelf() != focused) frame->SetActive(focused);
    float target = button && button->isHeld() ? 0.93f : (focused ? 1.04f : 1.0f);
    float scale = transform()->localScale().x;
    // At 60 frames a second the step covers 0.3 of the remaining distance; the cap stops a long
    // frame from overshooting.
    float step = std::min(1.0f, qe::Time::unscaledDeltaTime() * 18.0f);
    float next = scale + (target - scale) * step;
    if (std::abs(next - scale) > 1e-4f) transform()->SetLocalScale({next, next, 1});
}

void FocusFrame::OnDisable() {
    transform()->SetLocalScale({1, 1, 1});
    if (frame) frame->SetActive(false);
}

}  // namespace qx
