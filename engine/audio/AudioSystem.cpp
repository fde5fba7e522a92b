#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace qe {
namespace {
AudioSystem* g_active = nullptr;
std::string g_deviceName;
bool g_silent = false;
// OpenAL Soft mixes up to 256 voices by default; keep some headroom.
constexpr size_t MaxVoices = 224;
}  // namespace

AudioSystem* AudioSystem::Active() { return g_active; }

void AudioSystem::SetDeviceName(std::string name) { g_deviceName = std::move(name); }
void AudioSystem::SetSilent(bool silent) { g_silent = silent; }

AudioSystem::AudioSystem() {
    g_active = this;
    if (g_silent) return;
    device_ = alcOpenDevice(g_deviceName.empty() ? nullptr : g_deviceName.c_str());
    if (!device_) {
        Log::Warning("No sound device could be opened; the game plays silently");
        return;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        Log::Warning("The sound device could not be set up; the game plays silently");
        if (context_) alcDestroyContext(context_);
        context_ = nullptr;
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    Log::Info(std::string("Sound device: ") + (name ? name : "unnamed"));
}

AudioSystem::~AudioSystem() {
    sources_.clear();
    if (context_) {
        for (unsigned s : allSources_) {
            ALuint id = s;
            alSourceStop(id);
            alSourcei(id, AL_BUFFER, 0);
            alDeleteSources(1, &id);
        }
        auto clips = std::move(clips_);
        clips_.clear();
        for (AudioClip* c : clips) c->ReleaseBuffer();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    AudioListener::Reset();
    g_active = nullptr;
}

void AudioSystem::EndOfFrame() { RefreshSources(Time::unscaledDeltaTime()); }

void AudioSystem::RefreshSources(float realSeconds) {
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Refresh(realSeconds);
}

void AudioSystem::Register(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(sources_, source); }

unsigned AudioSystem::AcquireSource() {
    if (!context_) return 0;
    if (!freeSources_.empty()) {
        unsigned s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    if (allSources_.size() >= MaxVoices) {
        if (!warnedSourceLimit_) Log::Warning("Too many sounds at once; further sounds play silently");
        warnedSourceLimit_ = true;
        return 0;
    }
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    // 2D: the source sits on the listener and never fades with distance.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0);
    allSources_.push_back(id);
    return id;
}

void AudioSystem::ReleaseSource(unsigned source) {
    if (source && context_) freeSources_.push_back(source);
}

void AudioSystem::TrackClip(AudioClip* clip) { clips_.insert(clip); }

void AudioSystem::UntrackClip(AudioClip* clip) { clips_.erase(clip); }

}  // namespace qe
