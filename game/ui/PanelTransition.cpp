/*
 * Restarts a fade-in whenever the panel is enabled and advances it each frame, optionally with a
 * scale that eases out to 1.
 */
#include "game/ui/PanelTransition.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace qx {

QE_REGISTER_COMPONENT(PanelTransition);

void PanelTransition::OnEnable() {
    elapsed_ = 0;
    Apply(0);
}

void PanelTransition::Update() {
    if (elapsed_ >= duration) return;
    elapsed_ += qe::Time::unscaledDeltaTime();
    Apply(duration > 0 ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f);
}

void PanelTransition::Apply(float t) {
    auto* group = gameObject()->GetComponent<qe::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<qe::CanvasGroup>();
    group->alpha = t;
    // Cubic ease-out, fast at first: at t = 0.5 this is 0.875, so a start scale of 0.94 has
    // already reached 0.9925.
    float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    float s = grow ? startScale + (1.0f - startScale) * eased : 1.0f;
    transform()->SetLocalScale({s, s, 1});
}

}  // namespace qx
