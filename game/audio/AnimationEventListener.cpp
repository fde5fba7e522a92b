/*
 * Filters animation events by function name and hands the integer parameter of matching ones to
 * `onEvent`; with no callback set they are dropped.
 */
#include "game/audio/AnimationEventListener.h"

#include "engine/core/ComponentRegistry.h"

namespace qx {

QE_REGISTER_COMPONENT(AnimationEventListener);

void AnimationEventListener::OnAnimationEvent(int32_t tag) {
    if (onEvent) onEvent(tag);
}

void AnimationEventListener::OnAnimationEvent(const qe::AnimationEvent& e) {
    if (e.functionName == "OnAnimationEvent") OnAnimationEvent(e.intParameter);
}

}  // namespace qx
