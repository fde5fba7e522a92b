/*
 * Opens and closes the OpenAL device and context, and lends OpenAL sources to voices from a capped
 * pool. The static setters only store process-wide settings, so they must run before the
 * constructor that is to use them. AcquireSource lends a source and ReleaseSource keeps it for
 * reuse; the destructor deletes them all together. Without a context AcquireSource returns 0, on
 * which AudioVoice falls back to its silent clock.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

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
// Stays true for the rest of the process, even after the system that opened the device is gone.
bool g_deviceOpened = false;
std::string g_recordConfig;  // the config file written for a recording, removed once read
// OpenAL Soft mixes up to 256 voices by default; keep some headroom.
constexpr size_t MaxVoices = 224;
}  // namespace

AudioSystem* AudioSystem::Active() { return g_active; }

void AudioSystem::SetDeviceName(std::string name) { g_deviceName = std::move(name); }
void AudioSystem::SetSilent(bool silent) { g_silent = silent; }

// The environment and the globals change only after every check has passed, so a false return
// leaves the next system with the device it would have opened anyway. The WAV file may already
// have been emptied by then.
bool AudioSystem::RecordTo(const std::string& wavFile, std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (g_deviceOpened) return fail("a sound device is already open; a recording must be set up before it");
    std::error_code ec;
    fs::path wav = fs::absolute(wavFile, ec);
    if (ec || wav.filename().empty()) return fail("\"" + wavFile + "\" is not a file name");
    // The path becomes one line of the configuration file, and a line break would cut that entry
    // short.
    if (wav.string().find_first_of("\r\n") != std::string::npos) return fail("the file name has a line break");
    {
        // Creates the file or empties an existing one, so a path that can't be written is reported
        // here and not when the device opens.
        std::ofstream probe(wav, std::ios::binary | std::ios::trunc);
        if (!probe) return fail("cannot write " + wav.string());
    }
    fs::path conf = fs::temp_directory_path(ec) / ("quarrix-alsoft-" + std::to_string(::getpid()) + ".conf");
    std::ofstream out(conf, std::ios::trunc);
    // 16-bit stereo at 44.1 kHz: what a phone plays, and what sox reads anywhere.
    out << "[general]\ndrivers=wave\nchannels=stereo\nfrequency=44100\nsample-type=int16\n"
        << "[wave]\nfile=" << wav.string() << "\nbformat=false\n";
    // Closed before the check, because a write error may show only when the buffered text is
    // flushed.
    out.close();
    if (!out) return fail("cannot write the sound configuration " + conf.string());
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    // An inherited driver list (tests set "null") would win over the file's.
    setenv("ALSOFT_DRIVERS", "wave", 1);
    g_recordConfig = conf.string();
    g_deviceName.clear();
    g_silent = false;
    return true;
}

// g_active is set before the early returns, so Active() can give a system without a device;
// callers have to ask hasDevice() as well.
AudioSystem::AudioSystem() {
    g_active = this;
    if (g_silent) return;
    device_ = alcOpenDevice(g_deviceName.empty() ? nullptr : g_deviceName.c_str());
    // Set even when the open failed, since the attempt alone makes the library read its
    // configuration.
    g_deviceOpened = true;
    if (!g_recordConfig.empty()) {
        std::error_code ec;
        std::filesystem::remove(g_recordConfig, ec);  // read once, when the library started
        g_recordConfig.clear();
        if (!device_) Log::Warning("The sound recording could not be started");
    }
    if (!device_) {
        Log::Warning("No sound device could be opened; the game plays silently");
        return;
    }
    // No effect sends: nothing here uses them, and every voice would carry
    // their mixing state (the two default sends cost nearly a megabyte).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        Log::Warning("The sound device could not be set up; the game plays silently");
        // The context goes before the device, and both pointers end up null, so hasDevice() is
        // false and the destructor skips its OpenAL calls.
        if (context_) alcDestroyContext(context_);
        context_ = nullptr;
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    Log::Info(std::string("Sound device: ") + (name ? name : "unnamed"));
}

// The order matters: sources let go of their buffers first, because OpenAL won't delete a buffer
// that is still attached. The clips then free theirs while the context is current, and the context
// and device go last.
AudioSystem::~AudioSystem() {
    sources_.clear();
    if (context_) {
        for (unsigned s : allSources_) {
            ALuint id = s;
            alSourceStop(id);
            alSourcei(id, AL_BUFFER, 0);
            alDeleteSources(1, &id);
        }
        // The set is moved to a local, so an UntrackClip call made during the loop can't
        // invalidate the iteration.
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
    // Goes by index and reads the size each round, so a source registered during a Refresh can
    // grow the vector without breaking the loop.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Refresh(realSeconds);
}

void AudioSystem::Register(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(sources_, source); }

// A reused source still has its last user's gain and pitch, which AudioVoice::Start sets anew. The
// limit counts sources made, not sources playing: with 224 made and none free, the result is 0.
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
    // Clears any older error, so the check below sees only the result of alGenSources.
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

// Neither stops the source nor detaches its buffer; the caller does that first, as
// AudioVoice::Stop does. Releasing one source twice would lend it to two voices.
void AudioSystem::ReleaseSource(unsigned source) {
    if (source && context_) freeSources_.push_back(source);
}

void AudioSystem::TrackClip(AudioClip* clip) { clips_.insert(clip); }

void AudioSystem::UntrackClip(AudioClip* clip) { clips_.erase(clip); }

}  // namespace qe
