/*
 * Turns "PlaySound" animation events into one-shot effects. The clip is loaded before the enabled
 * check, so a disabled component still loads it but plays nothing.
 */
#include "game/audio/AnimationSound.h"

#include "engine/core/ComponentRegistry.h"
#include "game/audio/AudioManager.h"

namespace qx {

QE_REGISTER_COMPONENT(AnimationSound);

void AnimationSound::PlaySound(const std::shared_ptr<qe::AudioClip>& clip) {
    if (enabled()) AudioManager::PlaySfxClip(clip, 1);
}

void AnimationSound::OnAnimationEvent(const qe::AnimationEvent& e) {
    if (e.functionName == "PlaySound") PlaySound(qe::AudioClip::Load(e.stringParameter));
}

}  // namespace qx
