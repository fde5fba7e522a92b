#pragma once
#include <memory>

#include "engine/audio/AudioStream.h"

namespace qe {

class AudioClip;

// One sound being played: an OpenAL source when the device has one to give
// (fed from the clip's buffer, or streamed from its file for long clips),
// otherwise a silent clock that keeps time like the real thing would.
class AudioVoice {
public:
    AudioVoice() = default;
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;
    AudioVoice(AudioVoice&& other) noexcept;
    AudioVoice& operator=(AudioVoice&& other) noexcept;

    void Start(std::shared_ptr<AudioClip> clip, bool loop, float gain, float pitch, bool paused);
    void Stop();
    void SetPaused(bool paused);
    void SetGain(float gain);
    void SetPitch(float pitch);
    void SetLoop(bool loop);
    // Advances the silent clock by real seconds; refills a streaming voice.
    void Advance(float seconds);

    // True from Start until Stop or the end of a clip that does not loop.
    bool Playing();
    float time() const;
    void SetTime(float seconds);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // The OpenAL source, 0 for a silent voice.
    unsigned source() const { return source_; }
    bool streaming() const { return stream_ != nullptr; }
    float gain() const { return gain_; }
    float pitch() const { return pitch_; }
    bool paused() const { return paused_; }

private:
    std::shared_ptr<AudioClip> clip_;
    std::unique_ptr<AudioStream> stream_;
    unsigned source_ = 0;
    bool active_ = false;
    bool paused_ = false;
    bool loop_ = false;
    float gain_ = 1, pitch_ = 1;
    double clock_ = 0;  // seconds into the clip, silent voices
};

}  // namespace qe
