#pragma once
#include "engine/core/Behaviour.h"

namespace qe {

// The ears of the scene. Sound is 2D, so the component itself only marks the
// listener; the static pause and volume apply to every source that does not
// ignore them.
class AudioListener : public Behaviour {
    QE_COMPONENT(AudioListener)

    // Pauses every source (and its one-shots) without ignoreListenerPause.
    static bool pause();
    static void SetPause(bool paused);
    // Multiplies the gain of every source without ignoreListenerVolume (0..1).
    static float volume();
    static void SetVolume(float volume);
    // Back to unpaused at full volume (a new engine).
    static void Reset();
};

}  // namespace qe
