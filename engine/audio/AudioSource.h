#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Behaviour.h"

namespace qe {

// Plays a clip without position (2D): loop, volume, pitch, play / pause /
// stop, and overlapping one-shots that share the source's volume, pitch and
// mixer group. Its gain is volume x the output group's gain x the listener
// volume, refreshed by the audio system at the end of every frame. Disabling
// the source stops it; enabling it plays the clip again when playOnAwake is set.
class AudioSource : public Behaviour {
    QE_COMPONENT(AudioSource)

    AudioSource() = default;
    // Copies the settings, never the sound being played.
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;

    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;

    void Play();
    void Stop();          // also stops the one-shots
    void Pause();         // keeps the position; also pauses the one-shots
    void UnPause();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

    // Playing the main clip and not paused.
    bool isPlaying();
    bool isPaused() const { return paused_; }
    // Seconds into the main clip.
    float time() const { return voice_.time(); }
    void SetTime(float seconds) { voice_.SetTime(seconds); }
    // One-shots still sounding.
    int oneShotCount();
    // The gain the source is heard at now (before one-shot scales).
    float effectiveGain() const;
    // The gain handed to the device for the main clip (0 when not playing).
    float outputGain() const { return voice_.gain(); }
    // The main clip's voice (for inspection).
    const AudioVoice& mainVoice() const { return voice_; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Audio system use: applies volume, pitch and pause state and advances
    // silent voices by `realSeconds`.
    void Refresh(float realSeconds);

private:
    bool HeldByListener() const;
    void Attach();
    void Detach();

    AudioVoice voice_;
    struct OneShot {
        AudioVoice voice;
        float scale = 1;
    };
    std::vector<OneShot> oneShots_;
    bool paused_ = false;
    bool attached_ = false;
};

}  // namespace qe
