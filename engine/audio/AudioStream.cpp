/*
 * Plays a sound file through a set of OpenAL buffers queued in turn on a source that the caller
 * supplies. Restart empties the queue, seeks and refills; Pump then has to be called regularly to
 * take back played buffers, fill them through Fill and queue them again. queuedStarts_ mirrors the
 * OpenAL queue with each buffer's first frame, from which position works out the place in the
 * file.
 */
#include "engine/audio/AudioStream.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace qe {

std::unique_ptr<AudioStream> AudioStream::Open(const std::filesystem::path& file, unsigned source) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        Log::Error("Sound file \"" + file.string() + "\" can't be read: " + sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1 || info.frames <= 0 || !info.seekable) {
        Log::Error("Sound file \"" + file.string() + "\" can't be streamed");
        sf_close(sf);
        return nullptr;
    }
    std::unique_ptr<AudioStream> s(new AudioStream());
    s->file_ = sf;
    s->source_ = source;
    s->channels_ = info.channels;
    s->frequency_ = info.samplerate;
    s->frames_ = info.frames;
    s->buffers_.resize(BufferCount);
    alGetError();
    alGenBuffers(BufferCount, s->buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        // Cleared so the destructor does not touch the source or delete names that were never
        // made.
        s->buffers_.clear();
        Log::Error("No sound buffers left to stream \"" + file.string() + "\"");
        return nullptr;
    }
    size_t frames = static_cast<size_t>(static_cast<float>(s->frequency_) * BufferSeconds);
    s->scratch_.resize(std::max<size_t>(frames, 64) * static_cast<size_t>(s->channels_));
    return s;
}

AudioStream::~AudioStream() {
    if (!buffers_.empty()) {
        ALuint src = source_;
        ALint type = 0;
        alGetSourcei(src, AL_SOURCE_TYPE, &type);
        if (type == AL_STREAMING) {
            // OpenAL refuses to delete a buffer still attached to a source, so the queue is
            // detached first.
            alSourceStop(src);
            alSourcei(src, AL_BUFFER, 0);
        }
        alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    }
    if (file_) sf_close(file_);
}

bool AudioStream::Fill(unsigned buffer, bool loop) {
    if (ended_) return false;
    const sf_count_t want = static_cast<sf_count_t>(scratch_.size()) / channels_;
    sf_count_t have = 0;
    // A read that gives nothing straight after a rewind would repeat forever, so the second in a
    // row ends the stream.
    int emptyReads = 0;
    // A short looping file can be read several times for one buffer: 1000 frames into room for
    // 2500 go in as 1000, 1000 and 500.
    while (have < want) {
        sf_count_t got = sf_readf_short(file_, scratch_.data() + have * channels_, want - have);
        if (got > 0) {
            have += got;
            next_ += got;
            emptyReads = 0;
            continue;
        }
        // End of the file (or a read error): wrap round for a loop, else stop.
        if (!loop || ++emptyReads > 1 || sf_seek(file_, 0, SEEK_SET) < 0) {
            ended_ = true;
            break;
        }
        next_ = 0;
    }
    if (have == 0) return false;
    ALuint id = buffer;
    alBufferData(id, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch_.data(),
                 static_cast<ALsizei>(have * channels_ * static_cast<sf_count_t>(sizeof(int16_t))), frequency_);
    return true;
}

void AudioStream::Restart(int64_t frame, bool loop) {
    ALuint src = source_;
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, 0);
    // Looping on the source would repeat the queued buffers, not the file; Fill does the looping.
    alSourcei(src, AL_LOOPING, AL_FALSE);
    queuedStarts_.clear();
    free_ = buffers_;
    frame = frames_ > 0 ? std::clamp<int64_t>(frame, 0, frames_ - 1) : 0;
    ended_ = sf_seek(file_, frame, SEEK_SET) < 0;
    next_ = frame;
    Pump(loop, false);
}

bool AudioStream::Pump(bool loop, bool playing) {
    ALuint src = source_;
    ALint processed = 0;
    alGetSourcei(src, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint id = 0;
        alSourceUnqueueBuffers(src, 1, &id);
        if (!queuedStarts_.empty()) queuedStarts_.pop_front();
        free_.push_back(id);
    }
    while (!free_.empty()) {
        // Taken before Fill moves next_ on.
        int64_t start = next_;
        if (!Fill(free_.back(), loop)) break;
        ALuint id = free_.back();
        alSourceQueueBuffers(src, 1, &id);
        queuedStarts_.push_back(start);
        free_.pop_back();
    }
    // Nothing queued even after refilling means the sound is over.
    if (queuedStarts_.empty()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    // Ran dry (a long frame): carry on where it stopped.
    if (playing && state == AL_STOPPED) alSourcePlay(src);
    return true;
}

int64_t AudioStream::position() const {
    if (queuedStarts_.empty() || frames_ <= 0) return 0;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // A looped buffer can run past the end: start 900 plus offset 250 in a file of 1000 frames is
    // frame 150.
    return (queuedStarts_.front() + offset) % frames_;
}

}  // namespace qe
