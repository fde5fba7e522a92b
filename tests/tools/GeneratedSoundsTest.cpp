// The sounds the synthesizer wrote into the build's content: every one loads,
// has a sensible length and level, loops join without a seam and one-shots
// neither start nor end with a click.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"
#include "support/EngineFixture.h"

namespace {

// Expected properties of one sound: its content path without extension, whether it loops, and its
// limits for length in seconds and for peak level, where full scale is 1.
struct SoundCase {
    const char* path;
    bool loop;
    int channels;
    float minSeconds, maxSeconds;
    float minPeak;
};

// GoogleTest prints parameters with this, so a failure shows the sound's path.
std::ostream& operator<<(std::ostream& os, const SoundCase& c) { return os << c.path; }

// Drives the per-sound tests and the regeneration check. File names must stay unique once
// underscores are removed, as they become test names.
const SoundCase kSounds[] = {
    {"Sounds/engine_idle", true, 1, 0.5f, 4.0f, 0.5f},
    {"Sounds/engine_high", true, 1, 0.5f, 4.0f, 0.5f},
    {"Sounds/coin", false, 1, 0.2f, 1.0f, 0.5f},
    {"Sounds/fuel_can", false, 1, 0.3f, 1.5f, 0.5f},
    {"Sounds/fuel_warning", false, 1, 0.2f, 1.5f, 0.4f},
    {"Sounds/head_smash", false, 1, 0.3f, 1.5f, 0.6f},
    {"Sounds/cheering", false, 1, 1.5f, 5.0f, 0.5f},
    {"Sounds/fireworks", false, 1, 1.5f, 5.0f, 0.6f},
    {"Sounds/splash", false, 1, 0.4f, 2.0f, 0.5f},
    {"Sounds/click", false, 1, 0.02f, 0.2f, 0.3f},
    {"Sounds/win", false, 1, 1.0f, 4.0f, 0.5f},
    {"Sounds/lose", false, 1, 1.0f, 4.0f, 0.5f},
    {"Sounds/star1", false, 1, 0.3f, 1.0f, 0.5f},
    {"Sounds/star3", false, 1, 0.3f, 1.0f, 0.5f},
    {"Sounds/Music/menu", true, 2, 20.0f, 60.0f, 0.3f},
    {"Sounds/Music/intro", true, 2, 20.0f, 60.0f, 0.3f},
    {"Sounds/Music/forest", true, 2, 20.0f, 60.0f, 0.3f},
};

// The file's samples mixed to mono.
struct Samples {
    std::vector<float> mono;
    // Stays 0, with mono empty, when the file cannot be opened.
    int rate = 0;
};

Samples Read(const std::filesystem::path& file) {
    Samples s;
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return s;
    std::vector<float> raw(static_cast<size_t>(info.frames * info.channels));
    sf_count_t got = sf_readf_float(f, raw.data(), info.frames);
    sf_close(f);
    s.rate = info.samplerate;
    // Sized by the frames actually read, which may be fewer than the header promises; a negative
    // count becomes zero.
    s.mono.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)));
    for (size_t i = 0; i < s.mono.size(); ++i) {
        float sum = 0;
        // Samples are interleaved: in stereo, frame 3 is raw[6] and raw[7], and values 0.4 and 0.2
        // mix to 0.3.
        for (int c = 0; c < info.channels; ++c) sum += raw[i * static_cast<size_t>(info.channels) + static_cast<size_t>(c)];
        s.mono[i] = sum / static_cast<float>(info.channels);
    }
    return s;
}

// Root mean square over the half-open range [from, to), which must lie inside x. An empty range
// gives 0 instead of dividing by zero.
float Rms(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<size_t>(to - from, 1))));
}

class GeneratedSoundTest : public qxtest::EngineFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(GeneratedSoundTest, LoadsWithSensibleLengthAndLevel) {
    const SoundCase& c = GetParam();
    auto file = qe::ContentStore::File(c.path);
    ASSERT_TRUE(file) << c.path << " was not generated into " << qe::ContentStore::root();

    auto clip = qe::AudioClip::Load(c.path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);

    Samples s = Read(*file);
    ASSERT_EQ(static_cast<int64_t>(s.mono.size()), clip->samples());
    float peak = 0;
    for (float v : s.mono) {
        // Needed before the peak is updated: std::max(peak, NaN) returns peak, so a NaN would
        // otherwise go unnoticed.
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_GE(peak, c.minPeak) << "too quiet";
    EXPECT_LE(peak, 0.95f) << "too close to clipping";

    // It plays on the device (music streams from its file).
    auto* source = qe::GameObject::Create("Speaker")->AddComponent<qe::AudioSource>();
    source->clip = clip;
    source->loop = c.loop;
    // Created before Play so that errors logged while starting the sound are counted below.
    qe::LogCapture log;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NE(source->mainVoice().source(), 0u);
    // The stereo entries in the table are the music tracks, so the channel count tells which
    // sounds should stream.
    EXPECT_EQ(source->mainVoice().streaming(), c.channels == 2);
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 0u);
}

TEST_P(GeneratedSoundTest, JoinsOrEndsWithoutAClick) {
    const SoundCase& c = GetParam();
    auto file = qe::ContentStore::File(c.path);
    ASSERT_TRUE(file);
    Samples s = Read(*file);
    const auto& x = s.mono;
    // At 44100 Hz the window is 441 samples.
    const size_t n = x.size(), window = static_cast<size_t>(s.rate / 100);  // 10 ms
    // Also stops here when the file could not be read, since n and window are then both 0; the
    // indexing below needs samples.
    ASSERT_GT(n, 4 * window);
    if (c.loop) {
        // The step from the last sample to the first is no bigger than a few
        // typical steps inside the loop, and the wave bends across the join no
        // more sharply than almost everywhere else (99th percentile).
        double meanStep = 0;
        for (size_t i = 1; i < n; ++i) meanStep += std::abs(x[i] - x[i - 1]);
        meanStep /= static_cast<double>(n - 1);
        EXPECT_LE(std::abs(x[0] - x[n - 1]), 3 * meanStep) << "audible seam";
        // Second difference of three neighbouring samples: 0 on a straight line such as 0.1, 0.2,
        // 0.3, and large at a kink. Indexes wrap, and adding n before subtracting keeps the
        // unsigned value from going below zero.
        auto bend = [&](size_t i) { return std::abs(x[i % n] - 2 * x[(i + n - 1) % n] + x[(i + n - 2) % n]); };
        std::vector<float> inside;
        // Starts at 2 so that none of these triples crosses the join.
        for (size_t i = 2; i < n; ++i) inside.push_back(bend(i));
        const size_t p99 = inside.size() * 99 / 100;
        // Puts just the 99th percentile in its sorted place, which is cheaper than a full sort;
        // with 1000 values that is index 990.
        std::nth_element(inside.begin(), inside.begin() + static_cast<std::ptrdiff_t>(p99), inside.end());
        // These are the two triples that straddle the join: bend(n) uses the last two samples and
        // the first, bend(n + 1) the last and the first two.
        EXPECT_LE(std::max(bend(n), bend(n + 1)), inside[p99]) << "audible seam";
        const size_t span = static_cast<size_t>(s.rate / 20);  // 50 ms
        float head = Rms(x, 0, span), tail = Rms(x, n - span, n);
        EXPECT_GT(head, 0.01f);
        EXPECT_GT(tail, 0.01f) << "a loop must not fade out at its end";
    } else {
        EXPECT_LT(std::abs(x.front()), 0.01f);
        EXPECT_LT(std::abs(x.back()), 0.01f);
        // The final sample alone can be near zero while a loud wave crosses the axis, so the level
        // of the last 10 ms is checked as well.
        EXPECT_LT(Rms(x, n - window, n), 0.01f) << "cut off while still sounding";
    }
}

// Test names may not contain slashes, so the file name alone is used: "Sounds/engine_idle" becomes
// "engineidle".
INSTANTIATE_TEST_SUITE_P(Synth, GeneratedSoundTest, ::testing::ValuesIn(kSounds), [](const auto& info) {
    std::string name = std::filesystem::path(info.param.path).filename().string();
    std::erase(name, '_');
    return name;
});

class GeneratedSoundSetTest : public qxtest::EngineFixture {};

// The run controller cross-fades the two engine loops by volume: they must be
// equally loud or the sound jumps while revving.
TEST_F(GeneratedSoundSetTest, EngineLoopsAreEquallyLoud) {
    auto idle = qe::ContentStore::File("Sounds/engine_idle"), high = qe::ContentStore::File("Sounds/engine_high");
    ASSERT_TRUE(idle && high);
    Samples a = Read(*idle), b = Read(*high);
    float dbA = 20 * std::log10(Rms(a.mono, 0, a.mono.size())), dbB = 20 * std::log10(Rms(b.mono, 0, b.mono.size()));
    // Half a decibel is a difference of about 6% in amplitude.
    EXPECT_NEAR(dbA, dbB, 0.5f);
}

// Music sits under the effects: about -18 dBFS, never at full scale.
TEST_F(GeneratedSoundSetTest, MusicIsQuieterThanTheEffects) {
    for (const char* path : {"Sounds/Music/menu", "Sounds/Music/intro", "Sounds/Music/forest"}) {
        auto file = qe::ContentStore::File(path);
        ASSERT_TRUE(file) << path;
        Samples s = Read(*file);
        float db = 20 * std::log10(Rms(s.mono, 0, s.mono.size()));
        // As plain RMS amplitude, the two limits are about 0.063 and 0.2.
        EXPECT_GT(db, -24.0f) << path;
        EXPECT_LT(db, -14.0f) << path;
    }
}

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Running the synthesizer again gives byte-identical files.
TEST_F(GeneratedSoundSetTest, GenerationIsDeterministic) {
    const auto synth = std::filesystem::path(QX_TOOL_PATH).parent_path() / "tools" / "qx_synth";
    ASSERT_TRUE(std::filesystem::exists(synth)) << synth;
    // Writes to the fixture's cache directory so the built content being compared is not
    // overwritten.
    const auto out = cacheDir() / "regenerated";
    // The quotes keep a path with spaces as one argument for the shell.
    const std::string command = "\"" + synth.string() + "\" \"" + out.string() + "\" intro forest";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const SoundCase& c : kSounds) {
        auto built = qe::ContentStore::File(c.path);
        ASSERT_TRUE(built) << c.path;
        // Rebuilds the same relative folder under the output directory and takes the extension
        // from the built file, as the table's paths have none.
        auto again = out / std::filesystem::path(c.path).parent_path() / built->filename();
        ASSERT_TRUE(std::filesystem::exists(again)) << again;
        // Compared inside EXPECT_TRUE so that a mismatch prints the path rather than two binary
        // files.
        EXPECT_TRUE(Bytes(*built) == Bytes(again)) << c.path << " differs between runs";
    }
}

}  // namespace
