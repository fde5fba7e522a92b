/*
 * Finds the animator once in Awake and switches it with the visibility callbacks; if none was
 * found, both callbacks do nothing.
 */
#include "game/props/AnimateWhenVisible.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace qx {

QE_REGISTER_COMPONENT(AnimateWhenVisible);

void AnimateWhenVisible::Awake() { animator_ = gameObject()->GetComponentInParent<qe::Animator>(); }

void AnimateWhenVisible::OnBecameVisible() {
    if (animator_) animator_->SetEnabled(true);
}

void AnimateWhenVisible::OnBecameInvisible() {
    if (animator_) animator_->SetEnabled(false);
}

}  // namespace qx
