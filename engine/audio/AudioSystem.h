#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Subsystem.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace qe {

class AudioClip;
class AudioSource;

// Owns the OpenAL device and context and refreshes every playing source from
// its mixer group and the listener at the end of each frame. When no device
// opens, the game goes on in silence: sources keep time on silent clocks.
class AudioSystem final : public Subsystem {
public:
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The audio system of the running engine, if one was made.
    static AudioSystem* Active();
    // The device that later systems open; empty means the default device.
    static void SetDeviceName(std::string name);
    // Later systems open no device at all (tools, simulations): nothing is
    // mixed and sources keep time on silent clocks.
    static void SetSilent(bool silent);
    // Later systems write what they play to a WAV file instead of a sound
    // card (OpenAL Soft's "wave" back end, set up through a config file named
    // by ALSOFT_CONF). It mixes in real time, so callers running faster than
    // real time pace their frames. False with `error` set when the file can't
    // be made, or when a device was already opened in this process (OpenAL
    // Soft reads its configuration only once).
    static bool RecordTo(const std::string& wavFile, std::string* error = nullptr);

    bool hasDevice() const { return context_ != nullptr; }

    void EndOfFrame() override;
    int order() const override { return 100; }

    // Applies gains, pitches and pause states now; advances silent voices.
    void RefreshSources(float realSeconds);

    // Source and clip bookkeeping.
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    unsigned AcquireSource();
    void ReleaseSource(unsigned source);
    void TrackClip(AudioClip* clip);
    void UntrackClip(AudioClip* clip);
    size_t registeredSources() const { return sources_.size(); }

private:
    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    std::vector<AudioSource*> sources_;
    std::vector<unsigned> freeSources_;
    std::vector<unsigned> allSources_;
    std::unordered_set<AudioClip*> clips_;
    bool warnedSourceLimit_ = false;
};

}  // namespace qe
