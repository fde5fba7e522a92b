#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

struct sf_private_tag;

namespace qe {

// Feeds one OpenAL source from a sound file a little at a time: a few short
// buffers are queued and refilled as they are played, so long clips (music)
// never sit decoded in memory. Looping wraps inside the decoder, so the loop
// point is seamless.
class AudioStream {
public:
    // Seconds of sound in each queued buffer, and how many are queued.
    static constexpr float BufferSeconds = 0.5f;
    static constexpr int BufferCount = 4;

    // Opens the file for the source; null (with a logged error) if the file
    // can't be read or OpenAL has no buffers to give.
    static std::unique_ptr<AudioStream> Open(const std::filesystem::path& file, unsigned source);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Drops what is queued and queues sound from `frame` on. The source must
    // be stopped or not yet started.
    void Restart(int64_t frame, bool loop);
    // Refills played buffers; restarts the source if it ran dry while it
    // should be playing. Returns false once a clip that does not loop has
    // played to its end.
    bool Pump(bool loop, bool playing);
    // Frames into the clip that the source is hearing now.
    int64_t position() const;
    int64_t frames() const { return frames_; }
    int frequency() const { return frequency_; }

private:
    AudioStream() = default;
    // Decodes the next buffer's worth into `buffer`; false when nothing is left.
    bool Fill(unsigned buffer, bool loop);

    sf_private_tag* file_ = nullptr;
    unsigned source_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    int64_t frames_ = 0;
    int64_t next_ = 0;  // next frame to decode
    bool ended_ = false;
    std::vector<unsigned> buffers_, free_;
    std::deque<int64_t> queuedStarts_;  // first frame of every queued buffer, oldest first
    std::vector<int16_t> scratch_;
};

}  // namespace qe
