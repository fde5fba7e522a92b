// What a player hears, recorded: OpenAL Soft writes the mix to a WAV file
// (--audio-out, or the same set-up inside the test) and the test measures it.
// A ride of forest01 through quarrix-tool with the music switched off (engine
// pitch under the throttle, coins at their frames, no clipping), and the menu
// music through an advert, which must silence everything while it plays.
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/ContentStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/audio/AudioManager.h"
#include "game/monetization/MonetizationManager.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

namespace fs = std::filesystem;

struct Recording {
    std::vector<float> mono;
    int rate = 0;
    float peak = 0;
    // RMS in decibels full scale over [from, to) seconds.
    float Db(double from, double to) const {
        size_t a = Index(from), b = std::max(Index(to), a + 1);
        double sum = 0;
        for (size_t i = a; i < b && i < mono.size(); ++i) sum += double(mono[i]) * mono[i];
        return 10.0f * std::log10(static_cast<float>(sum / double(b - a)) + 1e-12f);
    }
    // Power (dB) at a frequency over [from, to) seconds (Goertzel).
    float ToneDb(double hz, double from, double to) const {
        size_t a = Index(from), b = std::max(Index(to), a + 1);
        const double w = 2 * M_PI * hz / rate, c = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (size_t i = a; i < b && i < mono.size(); ++i) {
            double s0 = mono[i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        double power = (s1 * s1 + s2 * s2 - c * s1 * s2) / double(b - a) / double(b - a);
        return 10.0f * std::log10(static_cast<float>(power) + 1e-15f);
    }
    // The coin's chime: its two notes (B5, E6) and the first one's odd partials.
    float ChimeDb(double from, double to) const {
        double sum = 0;
        for (double hz : {988.0, 2964.0, 4940.0, 1319.0}) sum += std::pow(10.0, ToneDb(hz, from, to) / 10.0);
        return 10.0f * std::log10(static_cast<float>(sum) + 1e-15f);
    }
    // Zero crossings a second of the part below about 800 Hz: follows the
    // engine note's pitch.
    double LowCrossings(double from, double to) const {
        size_t a = Index(from), b = Index(to);
        const double k = std::exp(-2 * M_PI * 800.0 / rate);
        double y = 0, dc = 0;
        int crossings = 0;
        bool above = false;
        for (size_t i = a; i < b && i < mono.size(); ++i) {
            y = (1 - k) * mono[i] + k * y;
            dc = 0.999 * dc + 0.001 * y;
            bool now = y - dc > 0;
            if (i > a && now != above) ++crossings;
            above = now;
        }
        return crossings / (to - from);
    }
    size_t Index(double seconds) const { return static_cast<size_t>(std::max(0.0, seconds) * rate); }
    double length() const { return rate ? double(mono.size()) / rate : 0; }
};

Recording Read(const fs::path& file) {
    Recording r;
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return r;
    std::vector<float> raw(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, raw.data(), info.frames);
    sf_close(f);
    r.rate = info.samplerate;
    r.mono.resize(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < r.mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) {
            float v = raw[i * static_cast<size_t>(info.channels) + static_cast<size_t>(c)];
            r.peak = std::max(r.peak, std::abs(v));
            sum += v;
        }
        r.mono[i] = sum / static_cast<float>(info.channels);
    }
    return r;
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

using AudioRecordingTest = EngineFixture;

// Music off (stored switch), so only the ride's own sounds are heard. The
// controls are taken ~0.5 s into the recording; gas from 0.5 s to 5 s of
// the ride.
TEST_F(AudioRecordingTest, ARideSoundsItsEngineUnderTheThrottleAndItsCoins) {
    qe::PlayerPrefs::SetInt("music_on", 0);
    ASSERT_TRUE(qe::PlayerPrefs::Save());
    const fs::path wav = cacheDir() / "ride.wav";
    const std::string command = std::string("\"") + QX_TOOL_PATH + "\" run --level forest01 --input go@0.8-5 --seconds 5.5 "
                                "--data-dir \"" + dataDir().string() + "\" --audio-out \"" + wav.string() + "\" 2>/dev/null";
    auto result = nlohmann::json::parse(Output(command), nullptr, false);
    ASSERT_TRUE(result.is_object()) << command;
    ASSERT_TRUE(result.contains("audio"));
    const double start = result["audio"]["rideStart"].get<double>();
    const auto coins = result["audio"]["coinTimes"].get<std::vector<double>>();
    Recording r = Read(wav);
    ASSERT_GT(r.length(), start + 5.0) << "the recording lasts the ride";
    EXPECT_LT(r.peak, 0.99f) << "nothing clips";

    // Standing at idle, then at full revs: the engine note rises.
    const float idleDb = r.Db(start + 0.1, start + 0.7), fullDb = r.Db(start + 3.2, start + 4.0);
    EXPECT_GT(idleDb, -40.0f) << "the idle is heard";
    EXPECT_GT(fullDb, -40.0f);
    const double idle = r.LowCrossings(start + 0.1, start + 0.7), full = r.LowCrossings(start + 3.2, start + 4.0);
    EXPECT_GT(full, idle * 1.5) << "idle " << idle << " crossings/s, full throttle " << full;

    // The first coin rings at its frame: its chime's partials stand out of
    // the engine's noise just after it, not just before.
    ASSERT_FALSE(coins.empty()) << "the ride picks up coins";
    const double t = coins.front();
    ASSERT_LT(t + 0.3, r.length());
    const float before = r.ChimeDb(t - 0.25, t - 0.05), at = r.ChimeDb(t, t + 0.15);
    EXPECT_GT(at, before + 10.0f) << "coin at " << t << " s: " << before << " dB before, " << at << " dB after";
}

// A recording that cannot be written is refused before anything runs, in
// both programs.
TEST_F(AudioRecordingTest, AnUnwritableRecordingIsRefused) {
    const std::string bad = (cacheDir() / "no such folder" / "a.wav").string();
    for (const std::string& program : {std::string(QX_TOOL_PATH) + "\" run --level forest01", std::string(QX_GAME_PATH) + "\" --headless --frames 2"}) {
        const std::string command = "\"" + program + " --audio-out \"" + bad + "\" 2>&1";
        std::string out = Output(command + "; echo \"exit=$?\"");
        EXPECT_NE(out.find("--audio-out: cannot write"), std::string::npos) << out;
        EXPECT_NE(out.find("exit=2"), std::string::npos) << out;
    }
}

// The menu music plays; an advert silences it (the mixer moves to the
// audio-off snapshot in half a second) and its end brings it back; the
// music switch turns it off, and the effects switch silences the clicks.
TEST_F(AudioRecordingTest, AnAdvertSilencesTheMenuMusicWhileItPlays) {
    const fs::path wav = cacheDir() / "menu.wav";
    std::string error;
    if (!qe::AudioSystem::RecordTo(wav.string(), &error)) GTEST_SKIP() << error;
    Restart();  // a new engine opens its device onto the recording
    engine().GetSubsystem<qe::AudioSystem>();
    const auto opened = std::chrono::steady_clock::now();
    double recorded = 0;
    // Frames in step with the recording, which mixes in real time.
    auto run = [&](double seconds) {
        for (double end = recorded + seconds; recorded < end;) {
            recorded += 1.0 / 60;
            Advance(1, 1.0f / 60);
            std::this_thread::sleep_until(opened + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(recorded)));
        }
    };
    // Events are timed by the clock the recording follows, so a frame that
    // runs late on a busy machine does not move the windows measured.
    auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count(); };
    qx::AudioManager::SetTemplate(qe::ContentStore::LoadPrefab("Prefabs/AudioManager"));
    qx::AudioManager::SetMusicMode(qx::MusicMode::Menu);
    run(1.0);
    const double advertStart = now();
    qx::MonetizationManager::instance()->OnAdvertStart(qx::MonetizationManager::PlacementEndOfLevelPostRoll);
    EXPECT_TRUE(qx::AudioManager::mute());
    run(1.0);
    const double advertEnd = now();
    qx::MonetizationManager::instance()->OnAdvertFinish(qx::MonetizationManager::PlacementEndOfLevelPostRoll,
                                                        qe::AdvertResult::Finished);
    run(1.2);
    // The player's music switch silences the music at once.
    const double switchedOff = now();
    qx::AudioManager::SetMusicOn(false);
    run(0.6);
    // With the music off, clicks are heard, and the effects switch silences them.
    const double clicksOn = now();
    for (int i = 0; i < 4; ++i) {
        qx::AudioManager::PlayClick();
        run(0.1);
    }
    qx::AudioManager::SetSfxOn(false);
    run(0.1);
    const double clicksOff = now();
    for (int i = 0; i < 4; ++i) {
        qx::AudioManager::PlayClick();
        run(0.1);
    }
    run(0.2);
    Restart();  // closes the device, which completes the file
    Recording r = Read(wav);
    ASSERT_GT(r.length(), advertEnd + 1.0);
    EXPECT_GT(r.Db(0.3, advertStart), -35.0f) << "menu music before the advert";
    EXPECT_LT(r.Db(advertStart + 0.6, advertEnd), -70.0f) << "silence while the advert plays";
    EXPECT_GT(r.Db(advertEnd + 0.6, advertEnd + 1.1), -35.0f) << "the music returns";
    EXPECT_LT(r.Db(switchedOff + 0.15, switchedOff + 0.5), -70.0f) << "music switched off";
    EXPECT_GT(r.Db(clicksOn, clicksOn + 0.4), -50.0f) << "clicks";
    EXPECT_LT(r.Db(clicksOff + 0.05, clicksOff + 0.45), -75.0f) << "clicks with the effects switched off";
    EXPECT_LT(r.peak, 0.99f);
}

}  // namespace
}  // namespace qxtest
