#pragma once
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Behaviour.h"

namespace qx {

// On an animator's object: when its animation leaves the state machine
// (a one-shot effect has played), the object is switched off.
class DisableOnStateMachineExit final : public qe::Behaviour, public qe::IAnimationEventReceiver {
    QE_COMPONENT(DisableOnStateMachineExit)

    void OnAnimationEvent(const qe::AnimationEvent&) override {}
    void OnStateMachineExit(qe::Animator* animator) override;
};

}  // namespace qx
