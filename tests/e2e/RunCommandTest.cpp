// Whole-program tests of `quarrix-tool run` on the shipped levels.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/FileUtil.h"
#include "game/ghosts/GhostFile.h"

namespace {
namespace fs = std::filesystem;

// What one run left behind: the exit code, or -1 if it did not end by a normal exit, and the text
// of both streams.
struct ToolRun {
    int status;
    std::string out, err;
};

class RunCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the path, so TearDown has to clear it before the next one starts.
        dir = fs::temp_directory_path() / ("qx-run-e2e-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the tool through the shell and collects its output. The arguments go in unquoted so
    // that the shell splits them, which leaves callers to quote paths themselves. Standard input
    // is /dev/null, so a read gets end of file instead of waiting.
    ToolRun Tool(const std::string& args) {
        fs::path out = dir / "stdout", err = dir / "stderr";
        std::string cmd = "'";
        cmd += QX_TOOL_PATH;
        cmd += "' ";
        cmd += args;
        cmd += " </dev/null >'";
        cmd += out.string();
        cmd += "' 2>'";
        cmd += err.string();
        cmd += "'";
        int raw = std::system(cmd.c_str());
        // std::system returns a raw wait status, not the exit code: on Linux an exit code of 2
        // arrives as 512. A stream file that cannot be read counts as empty text.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, qe::ReadFileText(out).value_or(""),
                qe::ReadFileText(err).value_or("")};
    }
    // Runs a ride that should succeed and parses its output. Parsing without exceptions turns bad
    // text into a discarded value, which fails the object check with the text shown. Failures here
    // do not stop the test, so the caller still gets a value back.
    nlohmann::json Ride(const std::string& args) {
        ToolRun r = Tool("run " + args);
        EXPECT_EQ(r.status, 0) << r.err;
        auto ride = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_TRUE(ride.is_object()) << "stdout is not one JSON object: " << r.out;
        return ride;
    }

    fs::path dir;
};

TEST_F(RunCommand, ScriptedDriveReportsEveryFieldWithItsType) {
    auto ride = Ride("--level forest01 --vehicle rusty --input go@0-5,giveup@6");
    ASSERT_TRUE(ride.is_object());
    // Indexing a missing key adds a null, so an absent field fails its type check here.
    for (const char* key : {"level", "vehicle", "cause"}) EXPECT_TRUE(ride[key].is_string()) << key;
    for (const char* key : {"distance", "coins", "refueled", "coasted", "physicsSteps"})
        EXPECT_TRUE(ride[key].is_number_integer()) << key;
    for (const char* key : {"time", "progress", "fuel"}) EXPECT_TRUE(ride[key].is_number()) << key;
    for (const char* key : {"completed", "finished"}) EXPECT_TRUE(ride[key].is_boolean()) << key;
    ASSERT_TRUE(ride["stars"].is_array());
    ASSERT_EQ(ride["stars"].size(), 3u);
    for (auto& star : ride["stars"]) EXPECT_TRUE(star.is_boolean());
    EXPECT_TRUE(ride["ghost"].is_null()) << "no ghost raced on a first ride";
    // Three strings, five integers, three numbers, two booleans, the stars and the ghost make 15,
    // so an additional field fails here.
    EXPECT_EQ(ride.size(), 15u);

    EXPECT_EQ(ride["level"], "forest01");
    EXPECT_EQ(ride["vehicle"], "rusty");
    EXPECT_EQ(ride["cause"], "user");
    EXPECT_FALSE(ride["finished"].get<bool>());
    // Five seconds of gas move the vehicle forward, and the clock stops at the give-up.
    EXPECT_GT(ride["distance"].get<int>(), 20);
    EXPECT_GT(ride["progress"].get<double>(), 0.0);
    EXPECT_LT(ride["progress"].get<double>(), 1.0);
    EXPECT_NEAR(ride["time"].get<double>(), 6.0, 0.1);
    EXPECT_LT(ride["fuel"].get<double>(), 1.0);
    // More than 300 steps in about 6 seconds means over 50 a second on average.
    EXPECT_GT(ride["physicsSteps"].get<int>(), 300);
}

TEST_F(RunCommand, GiveUpWithoutDrivingAndTheSecondsLimit) {
    auto early = Ride("--level forest01 --input giveup@3");
    EXPECT_EQ(early["cause"], "user");
    EXPECT_EQ(early["distance"], 0);
    EXPECT_EQ(early["fuel"], 1.0);

    // Past --seconds the ride is given up, however the controls are held.
    auto limited = Ride("--level forest01 --input go@0-100 --seconds 4");
    EXPECT_EQ(limited["cause"], "user");
    EXPECT_NEAR(limited["time"].get<double>(), 4.0, 0.1);
}

TEST_F(RunCommand, AutopilotFinishesTheFirstForestLevelAndWritesItsGhost) {
    fs::path ghost = dir / "ride.ghost";
    // The path needs its own quotes because Tool hands the arguments to the shell as they are. No
    // vehicle is named, and the ghost below shows that "rusty" is then used.
    auto ride = Ride("--level forest01 --autopilot --upgrades 11,11,11,11 --ghost-out '" + ghost.string() + "'");
    EXPECT_EQ(ride["cause"], "finish");
    EXPECT_TRUE(ride["finished"].get<bool>());
    EXPECT_TRUE(ride["completed"].get<bool>());
    EXPECT_EQ(ride["progress"], 1.0);
    EXPECT_TRUE(ride["stars"][0].get<bool>());
    EXPECT_GT(ride["coins"].get<int>(), 0);
    qx::GhostFile file;
    ASSERT_TRUE(file.Read(ghost)) << file.error;
    EXPECT_EQ(file.Vehicle.value_or(""), "rusty");
    EXPECT_GT(file.recordBytes(), 100u);
}

TEST_F(RunCommand, SameSeedSameRide) {
    const std::string args = "--level forest02 --autopilot --upgrades 6,6,6,6 --seconds 20 --seed 7";
    // Two separate processes must print equal JSON in all fields, time and step count included, so
    // anything unseeded that affects the ride would show up.
    EXPECT_EQ(Ride(args), Ride(args));
}

TEST_F(RunCommand, KeepsProgressOnlyInANamedDataFolder) {
    fs::path data = dir / "data";
    Ride("--level forest01 --input go@0-3,giveup@4 --data-dir '" + data.string() + "'");
    // The test never creates this folder, so the tool has to: is_empty throws on a path that does
    // not exist.
    EXPECT_FALSE(fs::is_empty(data));
}

TEST_F(RunCommand, BadArgumentsAndUnknownNamesExitTwoWithOneLine) {
    for (const char* args : {
             "run",                                            // no level
             "run --level nowhere",                            // unknown level
             "run --level forest01 --vehicle bicycle",         // unknown vehicle
             "run --level forest01 --upgrades 1,2,3",          // three upgrades
             "run --level forest01 --upgrades 1,2,3,12",       // over the top level
             "run --level forest01 --input fly@0-2",           // unknown control
             "run --level forest01 --input go@3-1",            // ends before it starts
             "run --level forest01 --input go@x-1",            // not a number
             "run --level forest01 --input go@0-1 --autopilot", // both drivers
             "run --level forest01 --seconds 0",
         }) {
        // Calls Tool directly, because Ride expects exit code 0 and JSON.
        ToolRun r = Tool(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // check.
        EXPECT_EQ(r.err.rfind("quarrix-tool", 0), 0u) << args << ": " << r.err;
    }
}

}  // namespace
