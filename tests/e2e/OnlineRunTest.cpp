// Whole-program tests of `quarrix-tool run` against a game server on a
// loopback port: a small stand-in that answers as the game server does.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Guid.h"
#include "engine/platform/FileUtil.h"
#include "game/core/PlayerState.h"
#include "game/ghosts/GhostFile.h"
#include "support/LoopbackHttpServer.h"

namespace online_e2e {
namespace fs = std::filesystem;
using nlohmann::json;

// Runs the tool and the game as child processes against HTTP servers inside the test process, then
// checks the printed ride, the requests that arrived and the saved profile. Ride starts the tool
// with the fixture's data and cache folders and parses its stdout as one JSON object. StandIn
// answers each route with fixed data and notes the requests under a mutex, because its handlers
// run on server threads while the test thread waits for the child. Other tests swap in broken
// answers, a dead port or a refused address.
struct OnlineToolRun {
    int status;
    std::string out, err;
};

class OnlineRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qx-online-e2e-" + std::to_string(::getpid()));
        // Process ids get reused, so a folder left by a killed run may bear this name, and its old
        // profile would change the results.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "cache");
    }
    void TearDown() override { fs::remove_all(dir); }

    OnlineToolRun Tool(const std::string& args) {
        fs::path out = dir / "stdout", err = dir / "stderr";
        // Unsetting both variables keeps the caller's environment out, so the tool gets its server
        // addresses from the arguments alone.
        std::string cmd = "env -u QX_SERVER -u QX_RESULTS '" + std::string(QX_TOOL_PATH) + "' " + args +
                          " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
        int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, qe::ReadFileText(out).value_or(""),
                qe::ReadFileText(err).value_or("")};
    }
    // Uses EXPECT because the ASSERT macros need a function returning void. After a failed parse
    // the caller gets a discarded value, for which contains is false, so the caller's own ASSERT
    // stops the test.
    json Ride(const std::string& api, const std::string& results) {
        OnlineToolRun r = Tool("run --level forest01 --autopilot --seconds 40 --data-dir '" + (dir / "data").string() +
                         "' --cache-dir '" + (dir / "cache").string() + "' --server " + api + " --results " + results);
        EXPECT_EQ(r.status, 0) << r.err;
        auto ride = json::parse(r.out, nullptr, false);
        EXPECT_TRUE(ride.is_object()) << "stdout is not one JSON object: " << r.out << "\n" << r.err;
        return ride;
    }
    std::optional<qx::PlayerState> Saved() { return qx::PlayerState::Read(dir / "data" / "player_data"); }

    fs::path dir;
};

// The stand-in game server: records what arrives, answers per the protocol.
struct StandIn {
    qxtest::LoopbackHttpServer http;
    // Guards seen, bodies, headers and uploadedGhost, which the handlers write and the test reads.
    std::mutex mutex;
    std::vector<std::string> seen;  // "METHOD path"
    // Keyed by path, so a repeated request replaces the earlier body, while seen keeps both.
    std::map<std::string, json> bodies;
    std::map<std::string, std::string> headers;
    std::string uploadedGhost;
    std::string offeredRide = qe::Guid::NewGuid().ToString();
    std::string offeredGhost;

    StandIn() {
        qx::GhostFile ghost;
        ghost.Vehicle = "rusty";
        for (int i = 0; i < 200; ++i) ghost.Add(5, 20, 0, 0);
        // Copying by iterators keeps zero bytes, at which a C string would end.
        offeredGhost.assign(ghost.bytes().begin(), ghost.bytes().end());

        // The lock ends with this lambda. The mutex is not recursive, so a handler that needs it
        // again, such as the ghost upload, may take it only after note has returned.
        auto note = [this](const httplib::Request& req) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(req.method + " " + req.path);
            // Only a content type of exactly this text is parsed, so binary ghost uploads stay out
            // of bodies. Invalid JSON is stored as a discarded value instead of throwing on the
            // server thread.
            if (!req.body.empty() && req.get_header_value("Content-Type") == "application/json")
                bodies[req.path] = json::parse(req.body, nullptr, false);
            // A missing header is stored as an empty string, which the length checks in the test
            // then catch.
            headers[req.path] = req.get_header_value("QX-Profile-UUID");
        };
        auto reply = [](httplib::Response& res, const json& body) { res.set_content(body.dump(), "application/json"); };
        // The copied note already carries the object's pointer; only handlers that touch members
        // themselves also capture this.
        http.server.Get("/api/simple/privacy", [=](const httplib::Request& req, httplib::Response& res) {
            note(req);
            reply(res, json::object());
        });
        http.server.Post("/api/simple/start", [=](const httplib::Request& req, httplib::Response& res) {
            note(req);
            reply(res, {{"profile", {{"nick", "Tester"}, {"invite", "INV42"}, {"playerId", 42}}},
                        {"configuration", {{"freeGift", 8}}},
                        {"gift", {{"message", "hello"}, {"gems", 3}}}});
        });
        // The pattern takes lower-case hex digits and dashes, so a ride id printed in upper case
        // would find no route and the upload would fail.
        http.server.Post(R"(/api/simple/ride/([0-9a-f-]+)/ghost)", [=, this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            {
                std::lock_guard<std::mutex> lock(mutex);
                uploadedGhost = req.body;
            }
            reply(res, json::object());
        });
        http.server.Post("/api/simple/ride", [=](const httplib::Request& req, httplib::Response& res) {
            note(req);
            // This answer is what asks for the ghost; the test then expects an upload under the
            // reported ride's uuid.
            reply(res, {{"upload", true}});
        });
        http.server.Get(R"(/leaderboards/forest01/(\w+))", [=, this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            // The scope is echoed from the path. The inner braces of key and value pairs become
            // objects, and the list holding the two rows becomes an array. The second row leaves
            // out finished, and the board must still be ready with both rows.
            reply(res, {{"level", "forest01"},
                        {"scope", req.matches[1].str()},
                        {"rows",
                         {{{"rank", 1}, {"nick", "Ann"}, {"distance", 900}, {"time", 70.5}, {"finished", true},
                           {"highlighted", false}},
                          {{"rank", 2}, {"nick", "Tester"}, {"distance", 100}, {"time", 20.0}, {"highlighted", true}}}},
                        {"ghost",
                         {{"level", "forest01"}, {"ride", offeredRide}, {"url", http.url("/files/" + offeredRide)},
                          {"distance", 900}, {"time", 70.5}, {"nick", "Ann"}}}});
        });
        http.server.Get(R"(/files/(.+))", [=, this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            // Serves the same ghost for whatever name is asked; the test checks the requested path
            // through Saw.
            res.set_content(offeredGhost, "application/octet-stream");
        });
        // Start comes last so that every route exists before the first request can arrive.
        http.Start();
    }
    // Takes the mutex itself, so calling it while holding the lock would deadlock. That is why the
    // test searches seen directly inside its locked block.
    bool Saw(const std::string& request) {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(seen.begin(), seen.end(), request) != seen.end();
    }
};

TEST_F(OnlineRun, ARideTalksToTheServerAsTheGameDoes) {
    StandIn server;
    json ride = Ride(server.http.url("/api/simple"), server.http.url(""));
    ASSERT_TRUE(ride.contains("online")) << ride.dump();
    const json& online = ride["online"];
    EXPECT_EQ(online["initialized"], true);
    EXPECT_EQ(online["rideSent"], true);
    EXPECT_EQ(online["ghostUploaded"], true);
    EXPECT_EQ(online["settled"], true);
    EXPECT_EQ(online["leaderboard"]["status"], "ready");
    EXPECT_EQ(online["leaderboard"]["rows"].size(), 2u);
    EXPECT_EQ(online["leaderboard"]["ghost"], server.offeredRide);

    // Privacy, start, ride, ghost upload, leaderboard, ghost download: in that order of need.
    EXPECT_TRUE(server.Saw("GET /api/simple/privacy"));
    EXPECT_TRUE(server.Saw("POST /api/simple/start"));
    EXPECT_TRUE(server.Saw("POST /api/simple/ride"));
    // Ride passes no scope, so this also pins friends as the default board.
    EXPECT_TRUE(server.Saw("GET /leaderboards/forest01/friends"));
    EXPECT_TRUE(server.Saw("GET /files/" + server.offeredRide));
    {
        std::lock_guard<std::mutex> lock(server.mutex);
        json report = server.bodies["/api/simple/ride"];
        EXPECT_EQ(report["level"], "forest01");
        EXPECT_EQ(report["world"], "forest");
        EXPECT_EQ(report["distance"], ride["distance"]);
        EXPECT_EQ(report["coins"], ride["coins"]);
        EXPECT_NE(std::find(server.seen.begin(), server.seen.end(),
                            "POST /api/simple/ride/" + report["uuid"].get<std::string>() + "/ghost"),
                  server.seen.end());
        // The uploaded ghost is a ghost file of the ride's vehicle.
        qx::GhostFile uploaded;
        // The upload travelled as a string; parsing it as a ghost file shows that the binary body
        // arrived whole.
        ASSERT_TRUE(uploaded.ReadBytes(reinterpret_cast<const uint8_t*>(server.uploadedGhost.data()),
                                       server.uploadedGhost.size()));
        EXPECT_EQ(uploaded.Vehicle, ride["vehicle"].get<std::string>());
        json start = server.bodies["/api/simple/start"];
        EXPECT_TRUE(start["state"].is_object());
        // A GUID in text form has 32 hex digits and 4 dashes, 36 characters in all.
        EXPECT_EQ(server.headers["/api/simple/start"].size(), 36u);
        EXPECT_EQ(server.headers["/files/" + server.offeredRide].size(), 36u) << "under the results base";
    }

    // The answers are merged into the saved progress; the ride is counted.
    auto saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->nick, "Tester");
    EXPECT_EQ(saved->invite, "INV42");
    ASSERT_TRUE(saved->bestScores.count("forest01"));
    EXPECT_EQ(saved->bestScores["forest01"].Distance, ride["distance"].get<int>());
    // The offered ghost is in the ghost cache.
    EXPECT_TRUE(fs::exists(dir / "cache" / "ghosts" / (server.offeredRide + ".ghost")));
}

// A server that is down, failing or talking nonsense costs the ride nothing.
TEST_F(OnlineRun, ABrokenServerStillFinishesTheRideAndKeepsTheScore) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    // The first body would ask for an upload, but its status says failure. The other two come with
    // status 200, one unreadable and one valid JSON whose upload is a string instead of a boolean,
    // so neither may lead to an upload.
    const std::vector<Case> cases = {
        {"500", 500, R"({"upload":true})"},
        {"garbage", 200, "<<not json>>"},
        {"wrong types", 200, R"({"profile":[1],"state":7,"upload":"yes please","rows":{},"level":3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a profile, so the saved best distance must come from this ride
        // and not from a longer one in an earlier case.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        qxtest::LoopbackHttpServer http;
        // Handled ends the request before routing, so every path and method gets this one answer.
        // The reference to c stays valid because the server is gone before the loop moves on.
        http.server.set_pre_routing_handler([&c](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "application/json");
            return httplib::Server::HandlerResponse::Handled;
        });
        http.Start();
        json ride = Ride(http.url("/api/simple"), http.url(""));
        ASSERT_TRUE(ride.contains("online"));
        EXPECT_EQ(ride["online"]["initialized"], true);
        // A ride counts as sent on the status alone: even the unreadable answer with 200 gives
        // true, and 500 gives false.
        EXPECT_EQ(ride["online"]["rideSent"], c.status == 200);
        EXPECT_EQ(ride["online"]["ghostUploaded"], false);
        EXPECT_EQ(ride["online"]["leaderboard"]["status"], "failed");
        auto saved = Saved();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->bestScores["forest01"].Distance, ride["distance"].get<int>());
        EXPECT_GT(ride["distance"].get<int>(), 0);
    }

    // Nobody listening at all.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    // Takes a port number without starting a server on it, so connections should be refused rather
    // than answered badly.
    std::string dead = "http://127.0.0.1:" + std::to_string(qxtest::LoopbackHttpServer::FreePort());
    json ride = Ride(dead + "/api/simple", dead);
    EXPECT_EQ(ride["online"]["initialized"], true);
    EXPECT_EQ(ride["online"]["rideSent"], false);
    auto saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->bestScores["forest01"].Distance, ride["distance"].get<int>());
}

// The game itself: its intro introduces the player to the server named on
// the command line and keeps what the server answered.
TEST_F(OnlineRun, TheGamesIntroTalksToTheServerGivenOnItsCommandLine) {
    StandIn server;
    // Builds its own command because Tool runs only the tool. The frame limit ends the game by
    // itself, and the intro has to reach the server within those 6000 frames.
    std::string cmd = "env -u QX_SERVER -u QX_RESULTS SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" +
                      std::string(QX_GAME_PATH) + "' --headless --no-render --frames 6000 --data-dir '" +
                      (dir / "data").string() + "' --cache-dir '" + (dir / "cache").string() + "' --server " +
                      server.http.url("/api/simple") + " >/dev/null 2>&1";
    int raw = std::system(cmd.c_str());
    // The exit status below has a meaning only if the child exited normally, so this check has to
    // stop the test.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    EXPECT_TRUE(server.Saw("GET /api/simple/privacy"));
    EXPECT_TRUE(server.Saw("POST /api/simple/start"));
    auto saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->nick, "Tester");
}

TEST_F(OnlineRun, PlainHttpIsRefusedBeyondThisMachine) {
    OnlineToolRun r = Tool("run --level forest01 --autopilot --server http://example.com/api/simple");
    // A dead server still lets the ride end with 0; status 2 shows that the address itself was
    // turned down. The loopback addresses used above are plain http too and are accepted.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("https"), std::string::npos) << r.err;
}

}  // namespace online_e2e
