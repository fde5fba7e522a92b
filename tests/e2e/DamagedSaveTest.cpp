// A damaged progress file through the shipped programs, as a player would
// meet it: the game keeps the damaged file beside the new profile, and rides
// and restarts never replace the old profile's recovery GUIDs.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/FileUtil.h"
#include "game/core/PlayerState.h"

namespace {
namespace fs = std::filesystem;

// Runs the built game and tool as child processes against one temporary data folder and checks
// what they leave on disk. Program builds a shell command and returns its exit status, while
// stderr lands in a file that Err reads. The test writes a valid profile, starts the game so the
// preferences hold its GUIDs, overwrites the file, then starts, rides and starts again. Each step
// works on the files left by the one before, so the order matters.
class DamagedSave : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qx-damaged-e2e-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    int Program(const std::string& program, const std::string& args, const std::string& input = "") {
        // The temporary stream closes at the end of this statement, so the whole input is on disk
        // before the shell opens it.
        std::ofstream(dir / "stdin", std::ios::binary) << input;
        std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" + program + "' --data-dir '" +
                          (dir / "data").string() + "' --cache-dir '" + (dir / "cache").string() + "' " + args +
                          " <'" + (dir / "stdin").string() + "' >/dev/null 2>'" + (dir / "stderr").string() + "'";
        int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // The game started and left after a few frames.
    void StartGame() { ASSERT_EQ(Program(QX_GAME_PATH, "--no-render --frames 5"), 0) << Err(); }
    std::string Err() { return qe::ReadFileText(dir / "stderr").value_or(""); }
    std::string Pref(const char* key) {
        // A missing file reads as an empty object and bad JSON gives a discarded value instead of
        // an exception; both end in the empty string, which equals no expected GUID.
        auto doc = nlohmann::json::parse(qe::ReadFileText(dir / "data" / "prefs.json").value_or("{}"), nullptr, false);
        if (!doc.is_object() || !doc.contains("values") || !doc["values"].contains(key)) return "";
        return doc["values"][key].value("value", "");
    }
    // Maps file name to content, so comparing two results catches an added, renamed or altered
    // copy.
    std::map<std::string, std::string> Kept() {
        std::map<std::string, std::string> out;
        for (auto& e : fs::directory_iterator(dir / "data"))
            if (e.path().filename().string().rfind("player_data.unreadable-", 0) == 0)
                out[e.path().filename().string()] = qe::ReadFileText(e.path()).value_or("?");
        return out;
    }

    fs::path dir;
};

TEST_F(DamagedSave, IsKeptAndTheRecoveryGuidsSurviveARideAndARestart) {
    const std::string guid = "00112233-4455-6677-8899-aabbccddeeff", device = "a0a1a2a3-b0b1-c0c1-d0d1-d2d3d4d5d6d7";
    qx::PlayerState old;
    old.guid = *qe::Guid::Parse(guid);
    old.deviceUuid = *qe::Guid::Parse(device);
    old.coins = 777;
    const fs::path save = dir / "data" / "player_data";
    ASSERT_EQ(Program(QX_TOOL_PATH, "save write '" + save.string() + "'", old.ToJson().dump()), 0) << Err();
    StartGame();
    // The first start must have stored the GUID already, or the later checks would have no earlier
    // value to find preserved.
    ASSERT_EQ(Pref("RecoveryProfile"), guid);

    const std::string damage = "PLA\x01 damaged by a failing card";
    std::ofstream(save, std::ios::binary | std::ios::trunc) << damage;
    StartGame();
    auto kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.begin()->second, damage);
    auto fresh = qx::PlayerState::Read(save);
    ASSERT_TRUE(fresh);
    // A different GUID shows that the profile was replaced, so the preferences are not simply
    // repeating the current one.
    EXPECT_NE(fresh->guid.ToString(), guid);
    EXPECT_EQ(Pref("RecoveryProfile"), guid);
    EXPECT_EQ(Pref("RecoveryDevice"), device);

    // The first ride saves over the new profile; the next start reads it.
    ASSERT_EQ(Program(QX_TOOL_PATH, "run --level forest01 --input go@0-3,giveup@4"), 0) << Err();
    EXPECT_TRUE(qx::PlayerState::Read(save)->bestScores.at("forest01").Distance > 0);
    StartGame();
    EXPECT_EQ(Pref("RecoveryProfile"), guid);
    EXPECT_EQ(Pref("RecoveryDevice"), device);
    EXPECT_EQ(Kept(), kept);
}

}  // namespace
