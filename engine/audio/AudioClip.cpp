/*
 * Holds sounds as 16-bit samples and hands them to OpenAL when a buffer is asked for. A clip from
 * a file starts with its header alone; Buffer decodes the samples once an audio device is there,
 * uploads them and lets go of its copy. A clip made by Create has no file to return to and so
 * keeps its samples. ReleaseBuffer gives the OpenAL buffer back, after which Buffer can build it
 * anew from either source.
 */
#include "engine/audio/AudioClip.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"

namespace qe {
namespace {
// Loaded clips by content path, shared while someone holds them.
std::map<std::string, std::weak_ptr<AudioClip>>& Cache() {
    // The weak pointers don't keep clips alive. An expired entry stays in the map until its path
    // is loaded again and overwrites it.
    static std::map<std::string, std::weak_ptr<AudioClip>> cache;
    return cache;
}

// A header that promises more than ten minutes of 48 kHz stereo is refused
// rather than trusted with a huge allocation.
constexpr int64_t MaxSamples = int64_t{48000} * 60 * 10 * 2;

bool UsableFormat(const SF_INFO& info, const std::filesystem::path& file) {
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        Log::Error("Sound file \"" + file.string() + "\" has no usable audio format");
        return false;
    }
    // Dividing the limit avoids the overflow that frames times channels could cause, and the
    // channel check above rules out a zero divisor. Stereo may have up to 28,800,000 frames.
    if (info.frames > MaxSamples / info.channels) {
        Log::Error("Sound file \"" + file.string() + "\" is too long to play");
        return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& contentPath) {
    auto& cache = Cache();
    if (auto it = cache.find(contentPath); it != cache.end())
        if (auto clip = it->second.lock()) return clip;
    auto file = ContentStore::File(contentPath);
    if (!file) {
        Log::Error("Sound \"" + contentPath + "\" not found");
        return nullptr;
    }
    auto clip = LoadFile(*file);
    // Failures are not cached, so a later call tries the file again.
    if (!clip) return nullptr;
    clip->contentPath_ = contentPath;
    cache[contentPath] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = file.stem().string();
    if (!clip->ReadHeader(file)) return nullptr;
    clip->file_ = file;
    return clip;
}

bool AudioClip::ReadHeader(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        Log::Error("Sound file \"" + file.string() + "\" can't be read: " + sf_strerror(nullptr));
        return false;
    }
    // The header is all that is needed here; ReadFile opens the file again for the samples.
    sf_close(sf);
    if (!UsableFormat(info, file)) return false;
    // Must agree with ReadFile, which mixes more than two channels down to one; otherwise the clip
    // would report a different layout before and after decoding.
    channels_ = info.channels <= 2 ? info.channels : 1;
    streamable_ = info.channels <= 2 && info.seekable;
    frequency_ = info.samplerate;
    frames_ = info.frames;
    return true;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<float>& samples, int channels,
                                             int frequency) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels == 2 ? 2 : 1;
    clip->frequency_ = std::max(frequency, 1);
    // Whole frames only: five samples in stereo make two frames, and the fifth sample is left out.
    clip->frames_ = static_cast<int64_t>(samples.size()) / clip->channels_;
    clip->pcm_.resize(static_cast<size_t>(clip->frames_ * clip->channels_));
    // Clamping comes before scaling, since 1.5 would become about 49150 and not fit in 16 bits;
    // now it gives 32767, and -1 gives -32767.
    for (size_t i = 0; i < clip->pcm_.size(); ++i)
        clip->pcm_[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return clip;
}

// Releasing also takes the clip off the audio system's tracking, which was given a plain pointer
// to it.
AudioClip::~AudioClip() { ReleaseBuffer(); }

bool AudioClip::ReadFile(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        Log::Error("Sound file \"" + file.string() + "\" can't be read: " + sf_strerror(nullptr));
        return false;
    }
    if (!UsableFormat(info, file)) {
        sf_close(sf);
        return false;
    }
    // Sized from the header's promise, which UsableFormat has already limited; the surplus goes
    // once the real frame count is known.
    std::vector<int16_t> raw(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t got = raw.empty() ? 0 : sf_readf_short(sf, raw.data(), info.frames);
    sf_close(sf);
    if (got < 0) got = 0;
    if (got < info.frames)
        Log::Warning("Sound file \"" + file.string() + "\" ends early: " + std::to_string(got) + " of " +
                     std::to_string(info.frames) + " frames read");
    frequency_ = info.samplerate;
    // The count actually read replaces the one from the header, so a file cut short gets a
    // correspondingly shorter clip.
    frames_ = got;
    if (info.channels <= 2) {
        channels_ = info.channels;
        raw.resize(static_cast<size_t>(got) * static_cast<size_t>(channels_));
        pcm_ = std::move(raw);
    } else {
        // More than two channels: mixed down to mono.
        channels_ = 1;
        pcm_.resize(static_cast<size_t>(got));
        for (sf_count_t f = 0; f < got; ++f) {
            int sum = 0;
            for (int c = 0; c < info.channels; ++c) sum += raw[static_cast<size_t>(f * info.channels + c)];
            // The average of 16-bit values always fits in 16 bits, while their sum needs the wider
            // int. Six channels holding 300, 0, 0, 0, 0 and -60 give 240 / 6 = 40.
            pcm_[static_cast<size_t>(f)] = static_cast<int16_t>(sum / info.channels);
        }
    }
    return true;
}

// Returns the clip's OpenAL buffer, creating it on the first successful call, or 0 when there is
// nothing to play. Having no device is not remembered as a failure, so a call made after one
// appears can still succeed.
unsigned AudioClip::Buffer() {
    if (buffer_) return buffer_;
    AudioSystem* system = AudioSystem::Active();
    if (!system || !system->hasDevice() || frames_ == 0) return 0;
    // Samples of a file are decoded when first needed; a file that went bad
    // since it was loaded is reported once and then stays silent.
    if (pcm_.empty() && !file_.empty()) {
        if (unreadable_) return 0;
        if (!ReadFile(file_) || pcm_.empty()) {
            unreadable_ = true;
            return 0;
        }
    }
    if (pcm_.empty()) return 0;
    // Clears any error left by earlier OpenAL calls, which the check below would otherwise blame
    // on alGenBuffers.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(id, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
                 static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)), frequency_);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        Log::Error("Sound \"" + name_ + "\" could not be handed to the audio device");
        return 0;
    }
    buffer_ = id;
    // Tracked only now that a buffer exists; ReleaseBuffer is the counterpart that removes the
    // entry.
    system->TrackClip(this);
    // OpenAL keeps its own copy; a clip from a file reads it again if needed.
    if (!file_.empty()) std::vector<int16_t>().swap(pcm_);
    return buffer_;
}

void AudioClip::ReleaseBuffer() {
    // Makes repeated calls harmless, including the destructor's after an earlier release.
    if (!buffer_) return;
    // Without an active system no OpenAL call is made and the id is just forgotten.
    if (AudioSystem* system = AudioSystem::Active()) {
        system->UntrackClip(this);
        ALuint id = buffer_;
        alDeleteBuffers(1, &id);
    }
    buffer_ = 0;
}

void VisitField(FieldVisitor& v, const char* name, std::shared_ptr<AudioClip>& clip) {
    std::string path = clip ? clip->contentPath() : std::string();
    v.AssetField(name, path);
    // An empty path clears the clip, and so does one that fails to load: unlike the named enums,
    // the old value is not kept.
    if (v.IsReading()) clip = path.empty() ? nullptr : AudioClip::Load(path);
}

}  // namespace qe
