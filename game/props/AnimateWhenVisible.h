#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"

namespace qx {

// Runs the animator above it only while its renderer is on screen.
class AnimateWhenVisible final : public qe::Behaviour {
    QE_COMPONENT(AnimateWhenVisible)

    void Awake() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    qe::Animator* animator() const { return animator_.get(); }

private:
    qe::Ref<qe::Animator> animator_;
};

}  // namespace qx
