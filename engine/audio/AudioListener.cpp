/*
 * Holds one pause flag and one volume shared by the whole program and, on a change, has the active
 * audio system refresh its sources at once; Reset only restores the values.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"

namespace qe {

QE_REGISTER_COMPONENT(AudioListener);

namespace {
bool g_pause = false;
float g_volume = 1.0f;
}  // namespace

bool AudioListener::pause() { return g_pause; }

void AudioListener::SetPause(bool paused) {
    if (g_pause == paused) return;
    g_pause = paused;
    if (AudioSystem* system = AudioSystem::Active()) system->RefreshSources(0);
}

float AudioListener::volume() { return g_volume; }

void AudioListener::SetVolume(float volume) {
    // std::clamp would pass NaN through, so a non-finite volume becomes silence.
    g_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (AudioSystem* system = AudioSystem::Active()) system->RefreshSources(0);
}

void AudioListener::Reset() {
    g_pause = false;
    g_volume = 1.0f;
}

}  // namespace qe
