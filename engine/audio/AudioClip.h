#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace qe {

// Sound data (16-bit PCM, mono or stereo) from a WAV or OGG file read with
// libsndfile, or made from samples in memory. Loading a file reads only its
// format; the samples are decoded into an OpenAL buffer when the clip is first
// played on a working device, so a silent game never holds them.
class AudioClip {
public:
    // Loads "Sounds/coin" through the content store. Clips are shared: while
    // anyone holds a clip, loading the same path gives the same clip. A
    // missing or unreadable file logs an error and gives null (silence).
    static std::shared_ptr<AudioClip> Load(const std::string& contentPath);
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
    // A clip from interleaved samples in -1..1.
    static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<float>& samples, int channels,
                                             int frequency);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // The content path it was loaded from, empty for clips made in memory.
    const std::string& contentPath() const { return contentPath_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int64_t samples() const { return frames_; }  // per channel
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.0f; }

    // Files longer than this (music) are streamed from disk while they play
    // instead of being decoded whole.
    static constexpr float StreamAfterSeconds = 10.0f;
    bool streamed() const { return streamable_ && length() > StreamAfterSeconds; }
    // The file it was loaded from, empty for clips made in memory.
    const std::filesystem::path& file() const { return file_; }

    // Audio system use: the OpenAL buffer (0 when there is no sound data or no
    // device), made on first use; ReleaseBuffer forgets it when the device closes.
    unsigned Buffer();
    void ReleaseBuffer();

private:
    AudioClip() = default;
    bool ReadHeader(const std::filesystem::path& file);
    bool ReadFile(const std::filesystem::path& file);

    std::string name_;
    std::string contentPath_;
    std::filesystem::path file_;
    int channels_ = 1;
    int frequency_ = 44100;
    int64_t frames_ = 0;
    std::vector<int16_t> pcm_;  // kept until uploaded when the file can be read again
    unsigned buffer_ = 0;
    bool unreadable_ = false;
    bool streamable_ = false;  // a file of one or two channels
};

// A clip field, authored as its content path ("Sounds/coin").
void VisitField(FieldVisitor& v, const char* name, std::shared_ptr<AudioClip>& clip);

}  // namespace qe
