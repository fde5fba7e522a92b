/*
 * Gives the server tests a running server process and a small HTTP client to talk to it. SetUp
 * picks the storage from the test parameter, and StartServer launches the process whose port the
 * requests then use. Call adds a player's headers and a JSON body, Send chooses the URL and the
 * method, and Read flattens the result into an Answer. Start also fills in the Player it is given,
 * so later calls with that Player carry the profile.
 */
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Guid.h"
#include "game/ghosts/GhostFile.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerProcess.h"

namespace qxstest {

// A player as the game is one: a device GUID and, after the start request,
// the profile GUID the server gave.
struct Player {
    // A default Player is a device the server has not met, as each one draws its own GUID.
    std::string device = qe::Guid::NewGuid().ToString();
    std::string profile;
    std::string invite;
};

// Status 0 means that no HTTP answer came. The raw text keeps what does not parse as JSON, such as
// a ghost file.
struct Answer {
    int status = 0;
    nlohmann::json body;
    std::string raw;
};

// The real server on a fresh data folder (SQLite) or a fresh database of the
// test cluster (PostgreSQL), with a client that speaks the game's protocol.
class ServerFixture : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // With another parameter, database stays empty and ServerProcess passes no --database
        // option.
        if (GetParam() == "postgres") {
            auto& cluster = PostgresCluster::Get();
            if (!cluster.ok()) GTEST_SKIP() << "PostgreSQL cluster unavailable: " << cluster.reason;
            database = cluster.NewDatabase();
            ASSERT_FALSE(database.empty()) << "cannot create a test database";
        }
        StartServer();
    }
    void StartServer(std::vector<std::string> extra = {}) {
        server = std::make_unique<ServerProcess>(dir.path, database, std::move(extra));
        ASSERT_GT(server->port, 0) << server->Log();
    }

    static httplib::Headers Identity(const Player& p) {
        httplib::Headers h{{"QX-Device-UUID", p.device}, {"QX-Version", "0.1.0"}, {"QX-Platform", "Linux"}};
        if (!p.profile.empty()) h.emplace("QX-Profile-UUID", p.profile);
        return h;
    }
    static Answer Read(const httplib::Result& r) {
        Answer a;
        if (!r) return a;
        a.status = r->status;
        a.raw = r->body;
        a.body = nlohmann::json::parse(r->body, nullptr, false);
        return a;
    }
    httplib::Client Client(int port = 0) {
        httplib::Client c("127.0.0.1", port ? port : server->port);
        c.set_read_timeout(10, 0);
        return c;
    }
    Answer Send(const std::string& method, const std::string& path, const httplib::Headers& headers,
                const std::string& body = {}, const std::string& type = "application/json", int port = 0) {
        // A client per request lets several threads send at once without sharing a connection.
        auto c = Client(port);
        // "/start" becomes "/api/simple/start", while board and ghost paths go out unchanged.
        std::string url = path.rfind("/leaderboards", 0) == 0 || path.rfind("/ghosts", 0) == 0 ? path : "/api/simple" + path;
        if (method == "GET") return Read(c.Get(url, headers));
        if (method == "DELETE") return Read(c.Delete(url, headers));
        if (method == "PATCH") return Read(c.Patch(url, headers, body, type));
        return Read(c.Post(url, headers, body, type));
    }
    Answer Call(const std::string& method, const std::string& path, const Player& p,
                const nlohmann::json& body = nlohmann::json::object(), int port = 0) {
        return Send(method, path, Identity(p), body.dump(), "application/json", port);
    }

    // The start request of a new or returning player.
    Answer Start(Player& p, nlohmann::json body = {}) {
        if (body.is_null()) body = nlohmann::json::object();
        if (!body.contains("state"))
            body["state"] = {{"gems", 10}, {"coins", 500}, {"vehicles", {{"jeep", {1, 1, 1, 1}}}}, {"scores", nlohmann::json::object()}};
        // Both languages overwrite what the caller put in body, so a test that needs another
        // country must use Call.
        body["language"] = "en";
        body["preferredLanguage"] = "en-GB";
        Answer a = Call("POST", "/start", p, body);
        if (a.status == 200) {
            p.profile = a.body["profile"]["uuid"];
            p.invite = a.body["profile"]["invite"];
        }
        return a;
    }

    // The reported state says 520 coins however many rides went before, so a test that expects 540
    // after two rides checks the server's own sum.
    static nlohmann::json Ride(const std::string& uuid, int64_t distance, double time, const std::string& level = "forest01") {
        return {{"uuid", uuid},         {"world", "forest"}, {"level", level},        {"vehicle", "jeep"},
                {"upgrades", {1, 1, 1, 1}}, {"cause", "crash"},  {"progress", 0.5},       {"completed", false},
                {"distance", distance}, {"time", time},      {"coins", 20},           {"star1", true},
                {"star2", false},       {"star3", false},    {"refueled", 0},         {"coasted", 0},
                {"timestamp", 1700000000}, {"state", {{"gems", 10}, {"coins", 520}}}};
    }

    // A recording that drives `distance` metres in `time` seconds.
    static std::string Ghost(int64_t distance, double time, const std::string& vehicle = "jeep") {
        qx::GhostFile g;
        g.Vehicle = vehicle;
        int64_t steps = static_cast<int64_t>(time / 0.02 + 0.5);
        int64_t hundredths = static_cast<int64_t>(distance / 1.5 * 100.0);
        // Rounds up to records of four steps: 29.3 s gives 1465 steps and 367 records, the last
        // with a single frame.
        int64_t records = std::max<int64_t>(1, (steps + 3) / 4);
        int64_t done = 0, moved = 0;
        for (int64_t i = 0; i < records; ++i) {
            int64_t frames = std::min<int64_t>(4, steps - done);
            if (frames <= 0) break;
            // Computed from the totals, so that rounding does not add up: 300 m in 60 s gives
            // targets 26, 53 and 80, hence moves of 26, 27 and 27.
            int64_t target = hundredths * (done + frames) / std::max<int64_t>(steps, 1);
            // A move must fit a signed byte. What the cap cuts off stays in target - moved and is
            // caught up by later records if they have room.
            int64_t dx = std::min<int64_t>(127, target - moved);
            g.Add(static_cast<int8_t>(frames), static_cast<int8_t>(dx), 0, 0);
            done += frames;
            moved += dx;
        }
        const auto& b = g.bytes();
        return std::string(b.begin(), b.end());
    }
    Answer UploadGhost(const Player& p, const std::string& ride, const std::string& bytes, int port = 0) {
        return Send("POST", "/ride/" + ride + "/ghost", Identity(p), bytes, "application/binary", port);
    }
    // Reports a ride and uploads its ghost when asked; the ride's GUID.
    std::string RideWithGhost(const Player& p, int64_t distance, double time, const std::string& level = "forest01") {
        std::string uuid = qe::Guid::NewGuid().ToString();
        Answer a = Call("POST", "/ride", p, Ride(uuid, distance, time, level));
        // EXPECT rather than ASSERT, because ASSERT cannot leave a function that returns a value.
        EXPECT_EQ(a.status, 200) << a.raw;
        if (a.body.value("upload", false)) {
            EXPECT_EQ(UploadGhost(p, uuid, Ghost(distance, time)).status, 200);
        }
        return uuid;
    }

    // Declared before server, so it is destroyed after it: the process has stopped before its
    // folder is removed.
    TempDir dir;
    std::string database;
    std::unique_ptr<ServerProcess> server;
};

}  // namespace qxstest
