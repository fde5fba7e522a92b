#pragma once
#include <memory>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace qx {

// Plays sounds named by animation events ("PlaySound" with the clip's
// content path as its text) through the audio manager.
class AnimationSound : public qe::Behaviour, public qe::IAnimationEventReceiver {
    QE_COMPONENT(AnimationSound)

    void PlaySound(const std::shared_ptr<qe::AudioClip>& clip);
    void OnAnimationEvent(const qe::AnimationEvent& e) override;
};

}  // namespace qx
