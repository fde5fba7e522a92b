#pragma once
#include <functional>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Behaviour.h"

namespace qx {

// Passes the tag of "OnAnimationEvent" animation events on to whoever
// listens, so authored animations can notify any component.
class AnimationEventListener : public qe::Behaviour, public qe::IAnimationEventReceiver {
    QE_COMPONENT(AnimationEventListener)

    std::function<void(int32_t)> onEvent;

    void OnAnimationEvent(int32_t tag);
    void OnAnimationEvent(const qe::AnimationEvent& e) override;
};

}  // namespace qx
