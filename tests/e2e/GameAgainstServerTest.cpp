// The game's own rides against the real quarrix-server: two players on one
// server, each a fresh profile of `quarrix-tool run`.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/FileUtil.h"
#include "game/core/PlayerState.h"
#include "server/ServerProcess.h"

namespace game_server_e2e {
namespace fs = std::filesystem;
using nlohmann::json;

class GameAgainstServer : public ::testing::Test {
protected:
    struct Ride {
        int status = -1;
        json out;
        std::string err;
    };

    // One ride of forest01 by `player` (its own data and cache folders).
    Ride Run(const std::string& player, const std::string& extra) {
        fs::path data = dir.path / player / "data", cache = dir.path / player / "cache";
        fs::create_directories(data);
        fs::create_directories(cache);
        fs::path out = dir.path / "stdout", err = dir.path / "stderr";
        std::string base = "http://127.0.0.1:" + std::to_string(server.port);
        std::string cmd = "env -u QX_SERVER -u QX_RESULTS '" + std::string(QX_TOOL_PATH) +
                          "' run --level forest01 --autopilot --seconds 120 --data-dir '" + data.string() +
                          "' --cache-dir '" + cache.string() + "' --server " + base + "/api/simple --results " + base +
                          " " + extra + " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
        int raw = std::system(cmd.c_str());
        Ride r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = json::parse(qe::ReadFileText(out).value_or(""), nullptr, false);
        r.err = qe::ReadFileText(err).value_or("");
        return r;
    }

    qxstest::TempDir dir;
    qxstest::ServerProcess server{dir.path};
};

TEST_F(GameAgainstServer, TheSecondPlayerSeesTheFirstOnTheGlobalBoardAndRacesTheirGhost) {
    ASSERT_GT(server.port, 0) << server.Log();

    // The first player: a fast ride, reported, its ghost uploaded.
    Ride a = Run("a", "--upgrades 11,11,11,11 --leaderboard-scope global");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_TRUE(a.out.is_object()) << a.err;
    ASSERT_TRUE(a.out["completed"].get<bool>());
    const json& ao = a.out["online"];
    EXPECT_TRUE(ao["initialized"].get<bool>());
    EXPECT_TRUE(ao["rideSent"].get<bool>());
    EXPECT_TRUE(ao["ghostUploaded"].get<bool>()) << "a first ride of a level is asked for its ghost";
    ASSERT_EQ(ao["leaderboard"]["status"], "ready");
    // (A ride joins the board once its ghost has been checked, which may come
    // after the end-of-run answer.)
    ASSERT_LE(ao["leaderboard"]["rows"].size(), 1u);

    // The second player, slower: the first's ride tops the global board and
    // is offered as the nearest better ride; the ghost cache downloads it.
    Ride b1 = Run("b", "--upgrades 1,1,1,1 --leaderboard-scope global");
    ASSERT_EQ(b1.status, 0) << b1.err;
    ASSERT_TRUE(b1.out.is_object()) << b1.err;
    const json& board = b1.out["online"]["leaderboard"];
    ASSERT_EQ(board["status"], "ready") << b1.out.dump();
    ASSERT_GE(board["rows"].size(), 1u) << board.dump();
    const json mine = board["rows"][0];  // the first player's ride
    EXPECT_FALSE(board["rows"][0]["highlighted"].get<bool>());
    ASSERT_TRUE(board["ghost"].is_string()) << board.dump();

    // Next ride of that level: the second player races the first one's ghost.
    Ride b2 = Run("b", "--upgrades 1,1,1,1 --leaderboard-scope global");
    ASSERT_EQ(b2.status, 0) << b2.err;
    ASSERT_TRUE(b2.out["ghost"].is_object()) << b2.out.dump();
    EXPECT_EQ(b2.out["ghost"]["ride"], board["ghost"]);
    EXPECT_EQ(b2.out["ghost"]["nick"], mine["nick"]);
    EXPECT_FALSE(b2.out["ghost"]["personalBest"].get<bool>());
    // By now the second player's checked first ride is ranked under the first player's.
    const json& later = b2.out["online"]["leaderboard"];
    ASSERT_EQ(later["rows"].size(), 2u) << later.dump();
    EXPECT_EQ(later["rows"][0]["nick"], mine["nick"]);
    EXPECT_TRUE(later["rows"][1]["highlighted"].get<bool>());

    // The server never saw a token or a body in its log.
    EXPECT_EQ(server.Log().find("\"state\""), std::string::npos);
}

TEST_F(GameAgainstServer, AStoppedServerLeavesTheRideCountedLocally) {
    ASSERT_GT(server.port, 0) << server.Log();
    server.Stop();
    Ride r = Run("c", "--upgrades 11,11,11,11");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out["completed"].get<bool>());
    EXPECT_FALSE(r.out["online"]["rideSent"].get<bool>());
    auto saved = qx::PlayerState::Read(dir.path / "c" / "data" / "player_data");
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->bestScores.count("forest01"), 1u) << "the ride stays counted on the device";
    EXPECT_EQ(saved->bestScores["forest01"].Distance, r.out["distance"].get<int>());
}

}  // namespace game_server_e2e
