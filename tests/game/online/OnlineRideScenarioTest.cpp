// A shipped level ridden with the keyboard against a game server on a
// loopback port: the ride and its ghost reach the server, the end of the run
// loads the level's board, and the next ride races the ghost the board offers.
#include <SDL.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/ghosts/GhostFile.h"
#include "game/ghosts/GhostManager.h"
#include "game/online/ServerManager.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "support/LoopbackHttpServer.h"
#include "support/RenderFixture.h"

namespace qxtest {
namespace {

using nlohmann::json;

// Runs a whole ride against a stub of the game server whose handlers answer on the server's own
// threads, while the test advances frames on its own. What the handlers record in seen and
// uploaded is therefore shared between threads and read under the mutex.
class OnlineRideScenarioTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        qx::GhostFile ghost;
        ghost.Vehicle = "rusty";
        for (int i = 0; i < 300; ++i) ghost.Add(5, 30, 0, 0);
        offeredGhost.assign(ghost.bytes().begin(), ghost.bytes().end());
        // Takes the mutex only for the length of the call. The ghost handler calls it before
        // taking the same lock itself; the other way round would deadlock, as std::mutex is not
        // recursive.
        auto note = [this](const httplib::Request& req) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(req.method + " " + req.path);
        };
        // The handlers capture note by copy because it is a local of SetUp, which has returned
        // before the first request arrives.
        http.server.Post("/api/simple/ride", [=](const httplib::Request& req, httplib::Response& res) {
            note(req);
            res.set_content(R"({"upload":true})", "application/json");
        });
        http.server.Post(R"(/api/simple/ride/.+/ghost)", [=, this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            std::lock_guard<std::mutex> lock(mutex);
            uploaded = req.body;
            res.set_content("{}", "application/json");
        });
        // Answers for whatever scope the path names and echoes it back. Each board offers the same
        // ghost, so the result does not depend on which scope is asked for.
        http.server.Get(R"(/leaderboards/forest01/(\w+))", [=, this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            json board = {{"level", "forest01"},
                          {"scope", req.matches[1].str()},
                          {"rows", json::array({{{"rank", 1}, {"nick", "Ann"}, {"distance", 900}, {"time", 70.0},
                                                 {"highlighted", false}}})},
                          {"ghost", {{"level", "forest01"}, {"ride", offeredRide.ToString()},
                                     {"url", http.url("/files/ann.ghost")}, {"distance", 900}, {"time", 70.0},
                                     {"nick", "Ann"}}}};
            res.set_content(board.dump(), "application/json");
        });
        http.server.Get("/files/ann.ghost", [=, this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            res.set_content(offeredGhost, "application/octet-stream");
        });
        // Started last, so no request can meet a half-filled route table.
        http.Start();
    }
    void TearDown() override {
        // The client goes before the base fixture tears down what it runs in. It is still null
        // when the test ends before creating it.
        if (client) qe::DestroyImmediate(client->gameObject());
        RenderFixture::TearDown();
    }
    // Only queues the event, so a press or release has no effect until a later frame reads the
    // queue. Keycode and scancode are both filled in, to serve readers of either.
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
    // Selects the level and the free vehicle, loads the scene and advances frames until the run is
    // playing. The manager is looked up anew at each check, so callers get the one found last, or
    // null, and have to test it.
    qx::LevelManager* Ride() {
        auto settings = qx::GameManager::settings();
        for (auto& l : settings->levels)
            if (l && l->identifier == "forest01") qx::GameManager::SelectLevel(l);
        qx::GameManager::SelectVehicle(qx::GameManagerImpl::FindVehicle(settings->freeVehicle.get()));
        qe::SceneManager::LoadScene(qx::GameManager::StartGame());
        qx::LevelManager* manager = nullptr;
        AdvanceUntil(
            [&] {
                manager = qe::FindObjectOfType<qx::LevelManager>();
                return manager && manager->ui && manager->playing;
            },
            600, 1.0f / 60);
        return manager;
    }
    // Frames with a moment of real time each, until `done` or ~5 s.
    template <class Fn>
    bool Pump(Fn done) {
        // The sleep gives the server's threads real time to answer, which simulated frames alone
        // would not. As done is asked again after the loop, it must bear repeated calls.
        for (int i = 0; i < 1000 && !done(); ++i) {
            Advance(1, 1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool Saw(const std::string& prefix) {
        std::lock_guard<std::mutex> lock(mutex);
        // A match at position 0 only, so the argument is a true prefix.
        for (auto& s : seen)
            if (s.rfind(prefix, 0) == 0) return true;
        return false;
    }

    LoopbackHttpServer http;
    qx::ServerManager* client = nullptr;
    qe::Guid offeredRide = qe::Guid::NewGuid();
    std::string offeredGhost, uploaded;
    std::mutex mutex;
    std::vector<std::string> seen;
};

TEST_F(OnlineRideScenarioTest, TheNextRideRacesTheGhostTheServerOffers) {
    QX_REQUIRE_GRAPHICS();
    auto* object = qe::GameObject::Create("ServerManager");
    // The component stays inactive until both endpoints are set, so it becomes active with the
    // loopback addresses already in place.
    object->SetActive(false);
    client = object->AddComponent<qx::ServerManager>();
    client->masterEndpoint = http.url("/api/simple");
    client->resultsEndpoint = http.url("");
    object->SetActive(true);

    auto* manager = Ride();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->ghostMetadata) << "no board yet, no ghost of the player's own";
    Key(SDLK_RIGHT, true);
    // 120 frames of 1/60 s hold the key for two simulated seconds; one more frame follows the
    // release so that it is taken in too.
    for (int i = 0; i < 120; ++i) Advance(1, 1.0f / 60);
    Key(SDLK_RIGHT, false);
    Advance(1, 1.0f / 60);
    ASSERT_GT(manager->meters, 5.0f) << "the key drove the car";
    manager->GiveUp();

    // The ride and its ghost went to the server; the end of the run loaded
    // the board, whose ghost the cache fetched.
    ASSERT_TRUE(Pump([&] { return qx::ServerManager::RequestsInFlight() == 0 && Saw("GET /files/ann.ghost"); }));
    // The trailing slash matters: it matches the ghost's path below the ride but not the plain
    // ride report.
    EXPECT_TRUE(Saw("POST /api/simple/ride/"));
    {
        std::lock_guard<std::mutex> lock(mutex);
        qx::GhostFile ghost;
        EXPECT_TRUE(ghost.ReadBytes(reinterpret_cast<const uint8_t*>(uploaded.data()), uploaded.size()));
    }
    // Boards are kept under level and scope joined by a dash; at() throws if this one was never
    // asked for.
    auto board = client->leaderboards.at("forest01-friends");
    EXPECT_EQ(board->status, qx::Leaderboard::Status::Ready);
    EXPECT_EQ(board->ghost, offeredRide);
    ASSERT_TRUE(qx::GhostManager::GetGhost(offeredRide));

    // The next ride of the level races Ann's ghost.
    manager = Ride();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager->ghostMetadata);
    EXPECT_EQ(manager->ghostMetadata->ride, offeredRide);
    EXPECT_EQ(manager->ghostMetadata->nick, "Ann");
}

}  // namespace
}  // namespace qxtest
