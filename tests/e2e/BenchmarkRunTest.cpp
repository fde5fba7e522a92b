// The game binary's --benchmark and --fps: a shipped level played in the real
// loop (SDL's offscreen driver as the window), its frames timed and printed.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

namespace {

class BenchmarkRunTest : public qxtest::EngineFixture {
protected:
    // Exit status; stdout in `out`.
    int Run(const std::string& args, std::string& out) {
        auto file = cacheDir() / "out.txt";
        std::string cmd = "SDL_VIDEODRIVER=offscreen '";
        cmd += QX_GAME_PATH;
        cmd += "' --data-dir '" + dataDir().string() + "' --cache-dir '" + cacheDir().string() + "' " + args;
        cmd += " >'" + file.string() + "' 2>/dev/null";
        int rc = std::system(cmd.c_str());
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        out = text.str();
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

TEST_F(BenchmarkRunTest, RideAndIdlePrintFrameStatisticsOfTheLevel) {
    struct Case {
        const char* args;
        const char* mode;
    };
    nlohmann::json ride, idle;
    for (Case c : {Case{"", "ride"}, Case{"--benchmark-idle", "idle"}}) {
        SCOPED_TRACE(c.mode);
        std::string out;
        // Paced to 30 a second so that the ride covers ground on a fast machine too.
        ASSERT_EQ(Run(std::string("--scene forest01 --benchmark 40 --fps 30 --width 640 --height 360 ") + c.args, out), 0);
        auto j = nlohmann::json::parse(out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << out;
        EXPECT_EQ(j["scene"], "forest01");
        EXPECT_EQ(j["mode"], c.mode);
        EXPECT_EQ(j["frames"], 40);
        EXPECT_EQ(j["width"], 640);
        double lo = j["min_ms"], median = j["median_ms"], p99 = j["p99_ms"], hi = j["max_ms"];
        EXPECT_GT(lo, 0.0);
        EXPECT_LE(lo, median);
        EXPECT_LE(median, p99);
        EXPECT_LE(p99, hi);
        // Paced to 30 frames a second: no frame much quicker than the pace on average.
        EXPECT_GT(static_cast<double>(j["mean_ms"]), 30.0);
        EXPECT_GT(static_cast<long>(j["peak_rss_kb"]), 10000);
        (std::string(c.mode) == "ride" ? ride : idle) = j;
    }
    // The autopilot drives the ride; the idle vehicle stays where it stood.
    EXPECT_GT(static_cast<double>(ride["distance"]), 3.0);
    EXPECT_LT(std::abs(static_cast<double>(idle["distance"])), 0.5);
}

TEST_F(BenchmarkRunTest, BadFrameRatesAndBenchmarksWithoutAWindowAreRefused) {
    for (const char* args : {"--fps 0", "--fps fast", "--fps 30x", "--fps -5", "--benchmark 0 --scene forest01",
                             "--benchmark 10 --scene forest01 --headless", "--benchmark 10 --scene forest01 --no-render"}) {
        SCOPED_TRACE(args);
        std::string out;
        EXPECT_EQ(Run(std::string(args) + " --frames 1", out), 2);
    }
}

TEST_F(BenchmarkRunTest, ASceneWithoutLevelControlsEndsTheBenchmarkWithAnError) {
    std::string out;
    EXPECT_EQ(Run("--scene RenderTest --benchmark 10 --width 320 --height 180", out), 1);
    EXPECT_EQ(out, "");
}

}  // namespace
