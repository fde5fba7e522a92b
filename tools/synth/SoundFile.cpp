/*
 * Writes finished buffers through libsndfile, as mono 16-bit WAV or stereo Ogg Vorbis, and rotates
 * a loop to a quiet starting point. Both writers print the reason to stderr and return false on
 * failure, and a short write counts as one. An Ogg file is handled twice: once libsndfile has
 * closed it, it is read back whole, each page gets a fixed serial and a fresh checksum, and the
 * file is overwritten.
 */
#include <sndfile.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "Synth.h"

namespace synth {
namespace {

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection.
uint32_t OggCrc(const unsigned char* data, size_t size) {
    // Built on the first call and then kept. Entry i is what eight shifts make of byte i placed at
    // the top of the register.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// libsndfile gives every Ogg stream a random serial number; a fixed one keeps
// the file the same from build to build. Rewrites the serial of every page
// and its checksum.
bool FixOggSerial(const std::filesystem::path& file, uint32_t serial) {
    std::vector<unsigned char> bytes;
    {
        // The block closes the reader before the same file is opened for writing below.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t at = 0;
    while (at + 27 <= bytes.size()) {
        unsigned char* page = bytes.data() + at;
        if (page[0] != 'O' || page[1] != 'g' || page[2] != 'g' || page[3] != 'S') return false;
        // A page is a 27-byte header, a table of segment sizes and the body. Sizes 255 and 10 give
        // 27 + 2 + 265 = 294 bytes. The table must be known to fit before it is read, hence two
        // checks.
        size_t segments = page[26], length = 27 + segments;
        if (at + length > bytes.size()) return false;
        for (size_t i = 0; i < segments; ++i) length += page[27 + i];
        if (at + length > bytes.size()) return false;
        for (int i = 0; i < 4; ++i) page[14 + i] = static_cast<unsigned char>(serial >> (8 * i));
        // The checksum is defined with its own field as zero, and it covers the serial, so both
        // must be written first.
        for (int i = 0; i < 4; ++i) page[22 + i] = 0;
        uint32_t crc = OggCrc(page, length);
        for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
        at += length;
    }
    // Leftover bytes mean a broken page. Nothing has been written yet, so the file on disk stays
    // as it was.
    if (at != bytes.size()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const Buffer& mono) {
    SF_INFO info{};
    info.samplerate = SampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "synth: can't write %s: %s\n", file.c_str(), sf_strerror(nullptr));
        return false;
    }
    sf_count_t written = sf_writef_float(f, mono.data(), static_cast<sf_count_t>(mono.size()));
    sf_close(f);
    if (written != static_cast<sf_count_t>(mono.size())) {
        std::fprintf(stderr, "synth: writing %s stopped short\n", file.c_str());
        return false;
    }
    return true;
}

bool WriteOgg(const std::filesystem::path& file, const Stereo& music, double quality) {
    SF_INFO info{};
    info.samplerate = SampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "synth: can't write %s: %s\n", file.c_str(), sf_strerror(nullptr));
        return false;
    }
    // Has to come before the first write, when the encoder is set up.
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    // Sized from the left channel, so the right must be at least as long.
    Buffer interleaved(music.left.size() * 2);
    for (size_t i = 0; i < music.left.size(); ++i) {
        interleaved[2 * i] = music.left[i];
        interleaved[2 * i + 1] = music.right[i];
    }
    // Counts frames, one left and right pair each, not single samples.
    sf_count_t written = sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(music.left.size()));
    sf_close(f);
    if (written != static_cast<sf_count_t>(music.left.size())) {
        std::fprintf(stderr, "synth: writing %s stopped short\n", file.c_str());
        return false;
    }
    // Needs the closed file, as closing writes out the last pages.
    if (!FixOggSerial(file, 0x51584D55u)) {
        std::fprintf(stderr, "synth: %s is not a well-formed Ogg stream\n", file.c_str());
        return false;
    }
    return true;
}

// Picks the upward crossing with the smallest step. Sample 0 is compared with the last one, since
// the loop wraps; with no crossing, as in silence, the loop stays unchanged.
void StartAtZeroCrossing(Buffer& loop) {
    size_t n = loop.size(), best = 0;
    float bestScore = 1e9f;
    for (size_t i = 0; i < n; ++i) {
        float prev = loop[(i + n - 1) % n], cur = loop[i];
        if (prev < 0 && cur >= 0) {
            float score = std::abs(cur) + std::abs(prev);
            if (score < bestScore) {
                bestScore = score;
                best = i;
            }
        }
    }
    std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(best), loop.end());
}

}  // namespace synth
