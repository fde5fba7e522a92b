/*
 * Plays one clip in one of three ways, chosen in Start and told apart later by the members that
 * are set: stream_ and source_ for a streamed clip, source_ alone for a buffered one, neither for
 * a silent clock. Later calls branch on that state and look at stream_ first, because a stream has
 * a source too. The end of a clip is noticed in Playing, or in Advance for a stream, so the owner
 * must keep calling them; a stream also gets its refills there.
 */
#include "engine/audio/AudioVoice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace qe {
namespace {
// OpenAL wants a positive pitch; very small values would stall the clip.
float SafePitch(float pitch) { return std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 10.0f) : 1.0f; }
// NaN and infinity become silence, and negative gains become 0; there is no upper limit.
float SafeGain(float gain) { return std::isfinite(gain) ? std::max(gain, 0.0f) : 0.0f; }
}  // namespace

AudioVoice::~AudioVoice() { Stop(); }

// The exchange leaves 0 in the moved-from voice, so its destructor can't release the source that
// this one now owns.
AudioVoice::AudioVoice(AudioVoice&& o) noexcept
    : clip_(std::move(o.clip_)), stream_(std::move(o.stream_)), source_(std::exchange(o.source_, 0u)), active_(std::exchange(o.active_, false)),
      paused_(o.paused_), loop_(o.loop_), gain_(o.gain_), pitch_(o.pitch_), clock_(o.clock_) {}

AudioVoice& AudioVoice::operator=(AudioVoice&& o) noexcept {
    // Without this test a self-move would stop the voice and drop its clip.
    if (this != &o) {
        Stop();
        clip_ = std::move(o.clip_);
        stream_ = std::move(o.stream_);
        source_ = std::exchange(o.source_, 0u);
        active_ = std::exchange(o.active_, false);
        paused_ = o.paused_;
        loop_ = o.loop_;
        gain_ = o.gain_;
        pitch_ = o.pitch_;
        clock_ = o.clock_;
    }
    return *this;
}

// A null clip leaves the voice idle. Once active_ is set, each early return leaves source_ at 0,
// so the voice still counts as playing and runs on the clock.
void AudioVoice::Start(std::shared_ptr<AudioClip> clip, bool loop, float gain, float pitch, bool paused) {
    Stop();
    clip_ = std::move(clip);
    if (!clip_) return;
    active_ = true;
    paused_ = paused;
    loop_ = loop;
    gain_ = SafeGain(gain);
    pitch_ = SafePitch(pitch);
    clock_ = 0;
    AudioSystem* system = AudioSystem::Active();
    if (!system || !system->hasDevice()) return;
    if (clip_->streamed()) {
        source_ = system->AcquireSource();
        if (!source_) return;
        stream_ = AudioStream::Open(clip_->file(), source_);
        if (!stream_) {
            system->ReleaseSource(source_);
            source_ = 0;
            return;
        }
        stream_->Restart(0, loop_);
    } else {
        // Fetched before a source is acquired, so a clip without a buffer takes nothing from the
        // pool.
        unsigned buffer = clip_->Buffer();
        if (!buffer) return;
        source_ = system->AcquireSource();
        if (!source_) return;
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    }
    ALuint s = source_;
    alSourcef(s, AL_GAIN, gain_);
    alSourcef(s, AL_PITCH, pitch_);
    if (!paused_) alSourcePlay(s);
}

void AudioVoice::Stop() {
    if (source_) {
        ALuint s = source_;
        alSourceStop(s);
        // Detaches the clip's buffer, so it can be deleted and the pool gets the source back
        // empty.
        alSourcei(s, AL_BUFFER, 0);
        stream_.reset();  // before the source goes back to the pool
        if (AudioSystem* system = AudioSystem::Active()) system->ReleaseSource(source_);
        source_ = 0;
    }
    stream_.reset();
    active_ = false;
    clip_.reset();
    clock_ = 0;
}

// A silent voice needs only the flag: Advance leaves its clock alone while paused.
void AudioVoice::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!source_ || !active_) return;
    if (paused) alSourcePause(source_);
    else alSourcePlay(source_);
}

void AudioVoice::SetGain(float gain) {
    gain = SafeGain(gain);
    // Compared after clamping, so setting -1 on a voice already at 0 makes no OpenAL call.
    if (gain == gain_) return;
    gain_ = gain;
    if (source_) alSourcef(source_, AL_GAIN, gain_);
}

void AudioVoice::SetPitch(float pitch) {
    pitch = SafePitch(pitch);
    if (pitch == pitch_) return;
    pitch_ = pitch;
    if (source_) alSourcef(source_, AL_PITCH, pitch_);
}

void AudioVoice::SetLoop(bool loop) {
    if (loop == loop_) return;
    loop_ = loop;
    // A stream loops in its decoder; the source itself never loops.
    if (source_ && !stream_) alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioVoice::Advance(float seconds) {
    if (stream_ && active_) {
        if (!stream_->Pump(loop_, !paused_)) Stop();
        return;
    }
    // A source keeps its own time, so the clock moves only for voices without one.
    if (!active_ || paused_ || source_ || !clip_) return;
    // At pitch 2, half a real second moves the clock one second into the clip.
    clock_ += static_cast<double>(seconds) * pitch_;
    double length = clip_->length();
    // With a 3 second clip, 3.2 wraps to 0.2. A zero length is left out because fmod would give
    // NaN. Without looping the clock may pass the end until Playing stops the voice.
    if (loop_ && length > 0) clock_ = std::fmod(clock_, length);
}

// More than a query: it refills a stream, and a voice found at its end is stopped here, which
// drops its clip.
bool AudioVoice::Playing() {
    if (!active_) return false;
    if (stream_) {
        // Stopped with sound still to come means it ran dry: the pump restarts it.
        if (!stream_->Pump(loop_, !paused_)) Stop();
    } else if (source_) {
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // A paused source reports AL_PAUSED, and one not yet played AL_INITIAL, so neither is
        // taken for finished.
        if (state == AL_STOPPED) Stop();
    } else if (!loop_ && clock_ >= clip_->length()) {
        Stop();
    }
    return active_;
}

float AudioVoice::time() const {
    if (!active_) return 0;
    if (stream_) return static_cast<float>(stream_->position()) / static_cast<float>(stream_->frequency());
    if (source_) {
        ALfloat t = 0;
        alGetSourcef(source_, AL_SEC_OFFSET, &t);
        return t;
    }
    return static_cast<float>(clock_);
}

void AudioVoice::SetTime(float seconds) {
    if (!active_ || !clip_) return;
    float t = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, clip_->length());
    if (stream_) {
        // Seconds become frames: 2.5 at 44100 Hz gives frame 110250.
        stream_->Restart(static_cast<int64_t>(static_cast<double>(t) * stream_->frequency()), loop_);
        if (!paused_) alSourcePlay(source_);
    } else if (source_) alSourcef(source_, AL_SEC_OFFSET, t);
    else clock_ = t;
}

}  // namespace qe
