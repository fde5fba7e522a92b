/*
 * Runs one main voice and a list of one-shot voices from the source's settings. Play and
 * PlayOneShot register the source with the audio system on first use, and disabling stops the
 * sound and unregisters it. Between those, Refresh applies the public settings, the mixer gain and
 * the listener state to the voices again, because nothing signals a change to a field. A voice is
 * held while either the source's own paused_ flag or the listener's pause applies.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace qe {

QE_REGISTER_COMPONENT(AudioSource);

// voice_, oneShots_, paused_ and attached_ keep their defaults; a copied attached_ would stop the
// copy from registering. A new setting has to be added to this list by hand.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o), clip(o.clip), outputAudioMixerGroup(o.outputAudioMixerGroup), volume(o.volume), pitch(o.pitch),
      loop(o.loop), mute(o.mute), playOnAwake(o.playOnAwake), ignoreListenerPause(o.ignoreListenerPause),
      ignoreListenerVolume(o.ignoreListenerVolume) {}

void AudioSource::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, clip);
    QE_FIELD(v, outputAudioMixerGroup);
    QE_FIELD(v, volume);
    QE_FIELD(v, pitch);
    QE_FIELD(v, loop);
    QE_FIELD(v, mute);
    QE_FIELD(v, playOnAwake);
    QE_FIELD(v, ignoreListenerPause);
    QE_FIELD(v, ignoreListenerVolume);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    Detach();
}

void AudioSource::Attach() {
    if (attached_) return;
    Engine::Get().GetSubsystem<AudioSystem>().Register(this);
    attached_ = true;
}

void AudioSource::Detach() {
    if (!attached_) return;
    attached_ = false;
    // Without an engine or audio system there is nothing to unregister from.
    if (Engine* e = Engine::current())
        if (auto* system = e->FindSubsystem<AudioSystem>()) system->Unregister(this);
}

bool AudioSource::HeldByListener() const { return AudioListener::pause() && !ignoreListenerPause; }

float AudioSource::effectiveGain() const {
    if (mute) return 0.0f;
    // Volume 0.8, group gain 0.5 and listener volume 0.5 give 0.2. Only volume is clamped here, so
    // a group above 0 dB can push the result over 1.
    float g = std::clamp(volume, 0.0f, 1.0f);
    if (outputAudioMixerGroup) g *= outputAudioMixerGroup->gain();
    if (!ignoreListenerVolume) g *= AudioListener::volume();
    return g;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can't play a disabled audio source (\"" + name() + "\")");
        return;
    }
    Attach();
    paused_ = false;
    voice_.Start(clip, loop, effectiveGain(), pitch, HeldByListener());
}

void AudioSource::Stop() {
    paused_ = false;
    voice_.Stop();
    oneShots_.clear();
}

void AudioSource::Pause() {
    paused_ = true;
    voice_.SetPaused(true);
    for (auto& s : oneShots_) s.voice.SetPaused(true);
}

void AudioSource::UnPause() {
    paused_ = false;
    // Ending the source's own pause does not override the listener's.
    bool held = HeldByListener();
    voice_.SetPaused(held);
    for (auto& s : oneShots_) s.voice.SetPaused(held);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot on \"" + name() + "\" was given no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Can't play a disabled audio source (\"" + name() + "\")");
        return;
    }
    Attach();
    float scale = std::max(volumeScale, 0.0f);
    OneShot& s = oneShots_.emplace_back();
    // The scale is kept because Refresh recomputes the gain from the source's each time.
    s.scale = scale;
    s.voice.Start(std::move(oneShot), false, effectiveGain() * scale, pitch, paused_ || HeldByListener());
}

bool AudioSource::isPlaying() { return voice_.Playing() && !paused_; }

int AudioSource::oneShotCount() {
    std::erase_if(oneShots_, [](OneShot& s) { return !s.voice.Playing(); });
    return static_cast<int>(oneShots_.size());
}

void AudioSource::Refresh(float realSeconds) {
    float gain = effectiveGain();
    bool hold = paused_ || HeldByListener();
    voice_.SetLoop(loop);
    voice_.SetGain(gain);
    voice_.SetPitch(pitch);
    voice_.SetPaused(hold);
    voice_.Advance(realSeconds);
    for (auto& s : oneShots_) {
        s.voice.SetGain(gain * s.scale);
        s.voice.SetPitch(pitch);
        s.voice.SetPaused(hold);
        s.voice.Advance(realSeconds);
    }
    // Last, since Advance may have just brought a silent one-shot to its end.
    std::erase_if(oneShots_, [](OneShot& s) { return !s.voice.Playing(); });
}

}  // namespace qe
