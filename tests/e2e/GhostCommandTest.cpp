// Whole-program test of `quarrix-tool ghost`: record -> read -> play.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/FileUtil.h"
#include "game/ghosts/GhostVehiclePlayer.h"
#include "game/ghosts/GhostVehicleRecorder.h"

namespace {
namespace fs = std::filesystem;

// Drives the ghost commands of the tool through the shell and compares their results with the
// game's own recorder and player classes. Tool puts poses on stdin and returns exit status, stdout
// and stderr as one ToolRun. The round trip feeds the same text to the tool and to a recorder in
// this process, so bytes, records and replayed poses can be matched. The other tests pin how a
// freeze is split into records and how bad input ends.
struct ToolRun {
    int status;
    std::string out, err;
};

class GhostCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qx-ghost-e2e-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    ToolRun Tool(const std::string& args, const std::string& input = "") {
        fs::path in = dir / "stdin", out = dir / "stdout", err = dir / "stderr";
        std::ofstream(in, std::ios::binary) << input;
        std::string cmd = std::string("'") + QX_TOOL_PATH + "' " + args + " <'" + in.string() + "' >'" +
                          out.string() + "' 2>'" + err.string() + "'";
        int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, qe::ReadFileText(out).value_or(""),
                qe::ReadFileText(err).value_or("")};
    }
    std::string Path(const char* name) const { return "'" + (dir / name).string() + "'"; }

    fs::path dir;
};

// A drive with a climb, a jump, a backward flip, a standstill and a refuel.
std::string DriveInput() {
    std::ostringstream s;
    double x = 3.5, y = 1.25, r = 0;
    s << x << ' ' << y << ' ' << r << '\n';
    for (int i = 0; i < 200; ++i) {
        x += 0.15;
        y += 0.02;
        r = 8.0;
        s << x << ' ' << y << ' ' << r << '\n';
    }
    // Positions are stored in hundredths, so this is a step of 400, far above the 127 that the
    // test looks for as the clamped x delta.
    x += 4.0;  // jump
    s << x << ' ' << y << ' ' << r << '\n';
    for (int i = 0; i < 60; ++i) {  // backward flip in the air
        x += 0.1;
        // Sixty steps of -6 take the rotation from 8 to -352, a full turn that passes through
        // zero.
        r -= 6.0;
        s << x << ' ' << y << ' ' << r << '\n';
    }
    s << "freeze 2\n";
    // Equal poses at the end keep the ghost standing, which is what lets the last playback check
    // expect the recorded end pose.
    for (int i = 0; i < 300; ++i) s << x << ' ' << y << ' ' << r << '\n';
    return s.str();
}

TEST_F(GhostCommand, RecordReadPlayRoundTrip) {
    std::string input = DriveInput();
    ToolRun rec = Tool("ghost record --vehicle rusty --out " + Path("run.ghost"), input);
    ASSERT_EQ(rec.status, 0) << rec.err;

    // The tool's bytes are the game recorder's bytes for the same poses.
    qx::GhostVehicleRecorder game;
    game.vehicleIdentifier = "rusty";
    {
        std::istringstream lines(input);
        std::string line;
        bool first = true;
        while (std::getline(lines, line)) {
            // The tool reads the length from the text but this branch passes a fixed 2.0, so
            // change it together with the freeze line in DriveInput.
            if (line.rfind("freeze", 0) == 0) {
                game.Freeze(2.0f);
                continue;
            }
            double x, y, r;
            std::istringstream(line) >> x >> y >> r;
            auto pose = qx::GhostPosition::FromPose(x, y, r);
            // The first pose only opens the recording as its origin; every later one advances the
            // frame by one before it is recorded.
            if (first) {
                game.BeginRecording(pose);
                first = false;
            } else {
                game.frame += 1;
                game.Record(game.frame, pose);
            }
        }
    }
    EXPECT_EQ(qe::ReadFileBytes(dir / "run.ghost"), game.file->bytes());

    ToolRun read = Tool("ghost read " + Path("run.ghost"));
    ASSERT_EQ(read.status, 0) << read.err;
    auto doc = nlohmann::json::parse(read.out);
    EXPECT_EQ(doc["version"], 3);
    EXPECT_EQ(doc["vehicle"], "rusty");
    EXPECT_EQ(doc["origin"], nlohmann::json::parse("[350, 125, 0]"));
    int64_t frames = 0, dx = 0;
    bool sawClampedJump = false, sawFreeze = false;
    for (auto& r : doc["records"]) {
        ASSERT_EQ(r.size(), 4u);
        EXPECT_GE(r[0].get<int>(), 1);
        EXPECT_LE(r[0].get<int>(), 127);
        // The first number of a record is how many steps it covers, so this sum is the playback
        // length checked against the printed poses below.
        frames += r[0].get<int>();
        dx += r[1].get<int>();
        sawClampedJump |= r[1] == 127;
        sawFreeze |= r == nlohmann::json::parse("[100, 0, 0, 0]");
    }
    EXPECT_TRUE(sawClampedJump);
    EXPECT_TRUE(sawFreeze);
    // The origin x is 350, so adding the x deltas of the records must land on the recorder's saved
    // x, clamped jump included.
    EXPECT_EQ(350 + dx, game.savedPosition.x);

    ToolRun play = Tool("ghost play " + Path("run.ghost"));
    ASSERT_EQ(play.status, 0) << play.err;
    std::vector<std::array<float, 3>> shown;
    {
        std::istringstream lines(play.out);
        std::string line;
        while (std::getline(lines, line)) {
            std::array<float, 3> p{};
            std::istringstream(line) >> p[0] >> p[1] >> p[2];
            shown.push_back(p);
        }
    }
    // One pose per step until the step after the last record, when it freezes.
    ASSERT_EQ(static_cast<int64_t>(shown.size()), frames + 1);
    qx::GhostVehiclePlayer player;
    player.file = std::make_shared<qx::GhostFile>(*game.file);
    ASSERT_TRUE(player.BeginPlayback());
    for (size_t i = 0; i < shown.size(); ++i) {
        // Steps count from 1, so the last call is step frames + 1, after which the player must
        // have stopped.
        player.Play(static_cast<int64_t>(i + 1));
        // These compares are exact, so the tool has to print enough digits for each value to read
        // back as the same float.
        ASSERT_EQ(shown[i][0], player.restoredPosition.x) << "step " << i + 1;
        ASSERT_EQ(shown[i][1], player.restoredPosition.y) << "step " << i + 1;
        ASSERT_EQ(shown[i][2], player.restoredRotation) << "step " << i + 1;
    }
    EXPECT_FALSE(player.playing());
    // The ghost stood still at the end, so it froze on the recorded end pose.
    EXPECT_NEAR(shown.back()[0], static_cast<float>(game.savedPosition.x) / 100.0f, 1e-4f);
}

TEST_F(GhostCommand, FreezeCountsStepsOfTheGivenLength) {
    struct Case {
        const char* step;
        const char* records;
    };
    // Two seconds fill 100 steps at the default length, one record. At 0.01 they fill 200, more
    // than the 127 one record holds, so they split into 127 + 73.
    const Case cases[] = {{"", "[[100, 0, 0, 0]]"}, {"--step 0.01", "[[127, 0, 0, 0], [73, 0, 0, 0]]"}};
    for (const auto& c : cases) {
        ToolRun rec = Tool(std::string("ghost record --vehicle rusty --out ") + Path("f.ghost") + " " + c.step,
                           "1.5 -2 90\nfreeze 2\n");
        ASSERT_EQ(rec.status, 0) << rec.err;
        ToolRun read = Tool("ghost read " + Path("f.ghost"));
        ASSERT_EQ(read.status, 0) << read.err;
        auto doc = nlohmann::json::parse(read.out);
        EXPECT_EQ(doc["origin"], nlohmann::json::parse("[150, -200, 90]")) << c.step;
        EXPECT_EQ(doc["records"], nlohmann::json::parse(c.records)) << c.step;
    }
}

TEST_F(GhostCommand, InvalidInputFailsWithOneLine) {
    // The hex escape ends at the g, which is no hex digit; text starting with a to f would be
    // swallowed into it.
    std::ofstream(dir / "bad.ghost", std::ios::binary) << "GHO\x04garbage";
    for (const char* sub : {"read", "play"}) {
        ToolRun r = Tool(std::string("ghost ") + sub + " " + Path("bad.ghost"));
        EXPECT_EQ(r.status, 1) << sub;
        EXPECT_TRUE(r.out.empty()) << sub;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << sub << ": " << r.err;
    }
    ToolRun missing = Tool("ghost read " + Path("missing.ghost"));
    EXPECT_EQ(missing.status, 1);

    // In order: no pose at all, a missing rotation, a word for a number, a freeze before the first
    // pose, a freeze without a length, and a value that is not finite.
    const std::string badInputs[] = {"", "1 2\n", "0 0 0\n1 2 three\n", "freeze 2\n0 0 0\n", "0 0 0\nfreeze\n",
                                     "0 0 0\nnan 0 0\n"};
    for (const auto& input : badInputs) {
        ToolRun r = Tool("ghost record --vehicle rusty --out " + Path("x.ghost"), input);
        EXPECT_EQ(r.status, 1) << input;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << input << ": " << r.err;
        // The inputs share one output name, so a file left by one of them would also fail the ones
        // after it.
        EXPECT_FALSE(fs::exists(dir / "x.ghost")) << input;
    }
    // A path that goes through a regular file cannot be opened whatever the user's permissions, so
    // this fails for root too.
    std::ofstream(dir / "blocker") << "a file, not a folder";
    ToolRun unwritable = Tool("ghost record --vehicle rusty --out " + Path("blocker/x.ghost"), "0 0 0\n");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(std::count(unwritable.err.begin(), unwritable.err.end(), '\n'), 1) << unwritable.err;
}

}  // namespace
