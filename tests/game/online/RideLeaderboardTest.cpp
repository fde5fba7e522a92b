// Rides, ghosts, leaderboards, duels, purchases and events against a real
// HTTP server on a loopback port.
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/Level.h"
#include "game/core/Price.h"
#include "game/ghosts/GhostFile.h"
#include "game/ghosts/GhostManager.h"
#include "game/online/OnlineFixture.h"

namespace qxtest {
namespace {

using nlohmann::json;
using qx::GameManager;
using qx::Leaderboard;
using qx::ServerManager;

// The content is the same at each call, so an upload can be compared byte for byte and a
// downloaded ghost recognised by its vehicle.
std::string GhostBytes() {
    qx::GhostFile ghost;
    ghost.Vehicle = "car";
    ghost.OriginX = 100;
    for (int i = 0; i < 50; ++i) ghost.Add(5, 10, 0, 0);
    const auto& bytes = ghost.bytes();
    return std::string(bytes.begin(), bytes.end());
}

class RideLeaderboardTest : public OnlineFixture {
protected:
    // Sends a ride and pumps frames until its callback has run. The callback writes to a local by
    // reference, so the wait has to come before the return. If no answer comes, the result is
    // empty, which equals neither true nor false in the callers' checks.
    std::optional<bool> Ride(const qe::Guid& ride, const qe::Guid& duel = {}) {
        std::optional<bool> upload;
        ServerManager::SendRide(ride, duel, "forest", "forest01", "car", {2, 1, 3, 1}, "finish",
                                qx::PlayerState::Score(1.0f, true, 512, 61.25f, true, false, true), 17, 1, 2,
                                [&](bool u) { upload = u; });
        EXPECT_TRUE(Pump([&] { return upload.has_value(); }));
        return upload;
    }
    // Builds a board answer with the keys the client needs. The second row leaves out the avatar
    // on purpose, so a test can tell a missing value from an empty one.
    json board(const std::string& scope, const std::string& ghostRide = "") {
        json b = {{"level", "forest01"},
                  {"scope", scope},
                  {"country", "FI"},
                  {"rows",
                   {{{"rank", 1}, {"nick", "Ann"}, {"avatar", "a1"}, {"vehicle", "car"}, {"distance", 600}, {"time", 55.5},
                     {"finished", true}, {"highlighted", false}},
                    {{"rank", 2}, {"nick", "Me"}, {"distance", 512}, {"time", 61.25}, {"highlighted", true}}}},
                  {"rank", {{"rank", 2}, {"flag", true}}}};
        // Without a ride id the board has no ghost key at all, and there is nothing to download.
        if (!ghostRide.empty())
            b["ghost"] = {{"level", "forest01"}, {"ride", ghostRide}, {"url", http.url("/ghosts/" + ghostRide)},
                          {"distance", 600}, {"time", 55.5}, {"nick", "Ann"}, {"driverStyle", "retro"}};
        return b;
    }
};

TEST_F(RideLeaderboardTest, ARideIsReportedKeyByKeyAndItsGhostUploadedWhenAsked) {
    StartClient();
    // Starts from a value other than the answer's 8, so the merge is visible. The request itself
    // still reports 3, being built before the answer came.
    GameManager::SetGems(3);
    auto ride = qe::Guid::NewGuid();
    auto duel = qe::Guid::NewGuid();
    Answer("POST /api/simple/ride", json{{"upload", true}, {"state", {{"gems", 8}, {"coins", 90}}}});
    ASSERT_EQ(Ride(ride), true);
    EXPECT_EQ(GameManager::gems(), 8) << "the ride answer is merged";
    auto rides = RequestsTo("/api/simple/ride");
    ASSERT_EQ(rides.size(), 1u);
    auto body = rides[0].json();
    // Compares the keys in the order they were sent. There is no duel key here because Ride passed
    // an empty id.
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"uuid", "world", "level", "vehicle", "upgrades", "cause", "progress",
                                                     "completed", "distance", "time", "coins", "star1", "star2", "star3",
                                                     "refueled", "coasted", "timestamp", "state", "player", "version",
                                                     "platform"}));
    EXPECT_EQ(body["uuid"], ride.ToString());
    EXPECT_EQ(json(body["upgrades"]), json::array({2, 1, 3, 1}));
    EXPECT_EQ(body["distance"], 512);
    // Checked apart from the value, since a JSON 512.0 would also compare equal to 512.
    EXPECT_TRUE(body["distance"].is_number_integer());
    EXPECT_DOUBLE_EQ(body["time"].get<double>(), 61.25);
    EXPECT_EQ(body["timestamp"], now);
    // Converted to json, whose objects compare without regard to key order; only the content of
    // the state counts here.
    EXPECT_EQ(json(body["state"]), (json{{"gems", 3}, {"coins", 0}, {"vehicles", {{"car", {1, 1, 1, 1}}}}}));

    // A duel ride names its duel; a refused ride answers no upload.
    Answer("POST /api/simple/ride", Reply{500, ""});
    // A 500 still reaches the callback, as false, so the caller is not left waiting.
    ASSERT_EQ(Ride(qe::Guid::NewGuid(), duel), false);
    EXPECT_EQ(RequestsTo("/api/simple/ride")[1].json()["duel"], duel.ToString());

    // The upload is a call of its own: the ride's answer only tells whether the ghost is wanted,
    // and the test acts on it here.
    std::string bytes = GhostBytes();
    ServerManager::UploadGhost(ride, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(Settle());
    auto uploads = RequestsTo("/api/simple/ride/" + ride.ToString() + "/ghost");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].method, "POST");
    EXPECT_EQ(uploads[0].contentType, "application/binary");
    EXPECT_EQ(uploads[0].body, bytes);
}

TEST_F(RideLeaderboardTest, LeaderboardStatusFollowsLoadsRidesAndFailures) {
    StartClient();
    // Gives the level a best score for the board's rank to land on; after the load its Rank is 2.
    GameManager::SetBestScores({{"forest01", qx::PlayerState::Score(1, true, 512, 61.25f, true, false, true)}});
    std::vector<std::pair<std::string, Leaderboard::Status>> events;
    // Records each change in order, so the checks below can tell a status set with an event from
    // one set silently.
    client->AddLeaderboardStatusChanged([&](const std::shared_ptr<Leaderboard>& b) {
        events.emplace_back(b->scope, b->status);
    });
    auto ghostRide = qe::Guid::NewGuid().ToString();
    ServeFile("/ghosts/" + ghostRide, GhostBytes());
    Answer("GET /leaderboards/forest01/global", Reply{200, board("global", ghostRide).dump(), 100});
    Answer("GET /leaderboards/forest01/friends", board("friends"));

    // Twice in a row: one request, the same loading object, no event yet.
    auto first = client->GetLeaderboard("forest01", "global");
    auto second = client->GetLeaderboard("forest01", "global");
    // Both calls return the very same object, which is how the second caller joins the load
    // already running.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->status, Leaderboard::Status::Loading);
    EXPECT_TRUE(events.empty());
    client->GetLeaderboard("forest01", "friends");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(RequestsTo("/leaderboards/forest01/global").size(), 1u);

    // Fetched from the map by its level-scope key, because the pointer returned by the first call
    // stays with the old object.
    auto global = client->leaderboards.at("forest01-global");
    EXPECT_NE(global, first) << "a stored answer replaces the object";
    EXPECT_EQ(global->status, Leaderboard::Status::Ready);
    ASSERT_TRUE(global->rows);
    ASSERT_EQ(global->rows->size(), 2u);
    EXPECT_EQ((*global->rows)[0].avatar, "a1");
    EXPECT_FALSE((*global->rows)[1].avatar.has_value());
    EXPECT_TRUE((*global->rows)[1].highlighted);
    EXPECT_EQ(global->country, "FI");
    EXPECT_EQ(GameManager::GetBestScore("forest01")->Rank, 2);
    // The offered ghost went to the ghost cache, which fetched the file.
    EXPECT_EQ(global->ghost.ToString(), ghostRide);
    // Settle has waited for the download as well, so the ghost can be read here without more
    // frames.
    auto ghost = qx::GhostManager::GetGhost(global->ghost);
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->Vehicle, "car");
    EXPECT_EQ(qx::GhostManager::GetMetadata(global->ghost)->driverStyle, "retro");
    EXPECT_FALSE(RequestsTo("/ghosts/" + ghostRide)[0].headers.empty())
        << "a file under the results base carries the identity headers";

    // A ride of the level: every scope loading (with events), then empty (silently).
    events.clear();
    Answer("POST /api/simple/ride", json{{"upload", false}});
    std::optional<bool> upload;
    ServerManager::SendRide(qe::Guid::NewGuid(), {}, "forest", "forest01", "car", {1, 1, 1, 1}, "crash",
                            qx::PlayerState::Score(), 0, 0, 0, [&](bool u) { upload = u; });
    // Checked before a single frame has run: SendRide itself marks the boards as loading and drops
    // their rows. This time the object is changed in place, so the pointer taken earlier sees it.
    EXPECT_EQ(global->status, Leaderboard::Status::Loading);
    EXPECT_FALSE(global->rows.has_value());
    EXPECT_EQ(events.size(), 2u);
    ASSERT_TRUE(Pump([&] { return upload.has_value(); }));
    // Still two, one for each loaded scope: the step from Loading to Empty raises no event.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(global->status, Leaderboard::Status::Empty);
    EXPECT_EQ(client->leaderboards.at("forest01-friends")->status, Leaderboard::Status::Empty);

    // Reloads: with the ride highlighted; a failure keeps the known ghost.
    auto ride = qe::Guid::NewGuid();
    // Replaces the answer set up earlier for this path, so the next load fails.
    Answer("GET /leaderboards/forest01/global", Reply{500, ""});
    client->GetLeaderboard("forest01", "global", ride);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(RequestsTo("/leaderboards/forest01/global").back().query, "ride=" + ride.ToString());
    // Looked up again instead of using the older pointer, as a load may put another object under
    // the key.
    auto failed = client->leaderboards.at("forest01-global");
    EXPECT_EQ(failed->status, Leaderboard::Status::Failed);
    EXPECT_EQ(failed->ghost.ToString(), ghostRide);
    EXPECT_EQ(events.back(), std::make_pair(std::string("global"), Leaderboard::Status::Failed));
    // An answer without its mandatory keys is a failure too.
    Answer("GET /leaderboards/forest01/global", json{{"level", "forest01"}, {"scope", "global"}});
    client->GetLeaderboard("forest01", "global");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(client->leaderboards.at("forest01-global")->status, Leaderboard::Status::Failed);

    // A login on the social network makes the friends boards stale.
    client->leaderboards.at("forest01-friends")->status = Leaderboard::Status::Ready;
    client->UpdateFriendsLeaderboard();
    EXPECT_EQ(client->leaderboards.at("forest01-friends")->status, Leaderboard::Status::Empty);
}

TEST_F(RideLeaderboardTest, TheLevelsGhostSeamWaitsForTheBoard) {
    StartClient();
    Answer("GET /leaderboards/forest01/friends", Reply{200, board("friends").dump(), 50});
    std::shared_ptr<const Leaderboard> got;
    int calls = 0;
    // Unlike the client's own method, which hands back a loading object at once, this static one
    // calls back when the board has arrived. The count is therefore still 0 right after the call.
    ServerManager::GetLeaderboard("forest01", "friends", [&](std::shared_ptr<const Leaderboard> b) {
        got = std::move(b);
        ++calls;
    });
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(Pump([&] { return calls > 0; }));
    EXPECT_EQ(got->status, Leaderboard::Status::Ready);
    // Without a client the answer is none, at once.
    qe::DestroyImmediate(client->gameObject());
    // The pointer dangles once its object is destroyed, so it is cleared at once.
    client = nullptr;
    ServerManager::GetLeaderboard("forest01", "friends", [&](std::shared_ptr<const Leaderboard> b) {
        got = std::move(b);
        ++calls;
    });
    // No frames are pumped in between, so the second callback must have run inside the call. It
    // also replaces the Ready board held in got with null.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(got);
}

TEST_F(RideLeaderboardTest, DownloadsLandInTheCacheFolderAndAreBounded) {
    StartClient();
    // With a limit of 1000 bytes the 3-byte file passes and the 5000-byte one is refused.
    client->maxAnswerBytes = 1000;
    ServeFile("/small", "abc");
    ServeFile("/big", std::string(5000, 'x'));
    Answer("GET /empty", Reply{200, ""});
    Answer("GET /missing", Reply{404, "{}"});
    // Maps each path to the outcome of its download; an entry with an empty value means that the
    // callback ran and reported failure.
    std::map<std::string, std::optional<std::string>> got;
    for (std::string path : {"/small", "/big", "/empty", "/missing"})
        ServerManager::DownloadFile(http.url(path), [&got, path](std::optional<std::string> p) { got[path] = p; });
    // Counts entries, not successes: failed downloads add an entry too, so this waits for all four
    // callbacks in whatever order they come.
    ASSERT_TRUE(Pump([&] { return got.size() == 4; }));
    ASSERT_TRUE(got["/small"]);
    EXPECT_EQ(std::filesystem::path(*got["/small"]).parent_path(), cacheDir());
    std::ifstream in(*got["/small"]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc");
    EXPECT_FALSE(got["/big"]);
    EXPECT_FALSE(got["/empty"]);
    EXPECT_FALSE(got["/missing"]);
}

TEST_F(RideLeaderboardTest, DuelsWaitForTheOpponentsGhost) {
    StartClient();
    auto duelId = qe::Guid::NewGuid(), mine = qe::Guid::NewGuid(), theirs = qe::Guid::NewGuid();
    ServeFile("/g/" + theirs.ToString(), GhostBytes());
    // Only the opponent's ride names a ghost file; the player's own has null there, so there is
    // one file to wait for.
    json duel = {{"uuid", duelId.ToString()},
                 {"level", "forest01"},
                 {"vehicle", "car"},
                 {"upgrades", {2, 2, 1, 1}},
                 {"opponentName", "Ann"},
                 {"opponentAvatar", "a1"},
                 {"wins", 3},
                 {"ride", {{"uuid", mine.ToString()}, {"distance", 200}, {"time", 30}, {"ghost", nullptr}}},
                 {"opponentRide", {{"uuid", theirs.ToString()}, {"distance", 512}, {"completed", true}, {"time", 40.5},
                                   {"ghost", http.url("/g/" + theirs.ToString())}}},
                 {"opponentDriverStyle", "retro"}};
    // Holds a duel and an error together. The duel wins: the checks below expect it to arrive
    // without a message.
    Answer("GET /api/simple/duel/F1", Reply{200, json{{"duel", duel}, {"error", {{"title", "no"}}}}.dump(), 0});
    // The path for a random opponent, where no invite follows the last slash. It is what the call
    // with a null friend asks for.
    Answer("GET /api/simple/duel/", json{{"error", {{"title", "Nobody free"}, {"messages", {"later"}}}}});
    qx::Friend f;
    f.invite = "F1";
    std::optional<qx::Duel> got;
    std::optional<qx::Message> message;
    // Waiting on the count instead of on got works for a refusal too, where got stays empty.
    int calls = 0;
    ServerManager::GetDuel(&f, [&](std::optional<qx::Duel> d, std::optional<qx::Message> m) {
        got = std::move(d);
        message = std::move(m);
        ++calls;
    });
    ASSERT_TRUE(Pump([&] { return calls > 0; }));
    ASSERT_TRUE(got);
    EXPECT_FALSE(message);
    EXPECT_EQ(got->uuid, duelId);
    EXPECT_EQ(got->upgrades, (std::vector<int32_t>{2, 2, 1, 1}));
    EXPECT_EQ(got->wins, 3);
    // The id of the player's ride is kept as the ghost's id even though the answer gave no file
    // for it.
    EXPECT_EQ(got->ghost, mine);
    EXPECT_EQ(got->opponentGhost, theirs);
    EXPECT_EQ(got->opponentScore->Distance, 512);
    EXPECT_TRUE(qx::GhostManager::GetGhost(theirs)) << "called back once the opponent's ghost is cached";
    EXPECT_EQ(qx::GhostManager::GetMetadata(theirs)->driverStyle, "retro");

    // A random opponent: the server's refusal comes as a message.
    ServerManager::GetDuel(nullptr, [&](std::optional<qx::Duel> d, std::optional<qx::Message> m) {
        got = std::move(d);
        message = std::move(m);
        ++calls;
    });
    ASSERT_TRUE(Pump([&] { return calls > 1; }));
    // The first call left a duel in got, so finding it empty shows that the refusal overwrote it.
    EXPECT_FALSE(got);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->title, "Nobody free");

    // The report returns the updated duel; a failed one returns none.
    json after = duel;
    // Without an opponent's ride there is no ghost to wait for. Wins goes from 3 to 4 so that the
    // result can only come from the answer, as played has no wins set.
    after.erase("opponentRide");
    after["wins"] = 4;
    Answer("POST /api/simple/duel/" + duelId.ToString(), json{{"duel", after}});
    qx::Duel played;
    played.uuid = duelId;
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // duel.
    std::optional<std::optional<qx::Duel>> reported;
    ServerManager::SendDuel(played, [&](std::optional<qx::Duel> d) { reported = std::move(d); });
    ASSERT_TRUE(Pump([&] { return reported.has_value(); }));
    ASSERT_TRUE(*reported);
    EXPECT_EQ((*reported)->wins, 4);
    Answer("POST /api/simple/duel/" + duelId.ToString(), Reply{200, "nope"});
    // Cleared so that the next wait cannot end on the previous report.
    reported.reset();
    ServerManager::SendDuel(played, [&](std::optional<qx::Duel> d) { reported = std::move(d); });
    ASSERT_TRUE(Pump([&] { return reported.has_value(); }));
    EXPECT_FALSE(*reported);
}

TEST_F(RideLeaderboardTest, FriendOperations) {
    StartClient();
    Answer("DELETE /api/simple/friend/F1/reward", json{{"success", true}});
    Answer("PATCH /api/simple/friend/F1", Reply{500, ""});
    client->friends = std::vector<qx::Friend>{qx::Friend{"F1", "Ann", {}, 0, 0, false, false, 10, "ping"}};
    // A copy, so the checks on f and on the client's list look at two separate objects. PingFriend
    // has to change both.
    qx::Friend f = (*client->friends)[0];
    std::optional<bool> collected, changed;
    ServerManager::CollectFriendReward(f, [&](bool ok) { collected = ok; });
    ServerManager::ChangeFriendshipStatus(f, true, [&](bool ok) { changed = ok; });
    ServerManager::PingFriend(f);
    EXPECT_EQ(f.duel, "wait") << "before any answer";
    EXPECT_EQ((*client->friends)[0].duel, "wait");
    ASSERT_TRUE(Settle());
    // An optional that was never set does not equal true, so this also proves that the callback
    // ran.
    EXPECT_EQ(collected, true);
    EXPECT_EQ(changed, true) << "a failed change still reports true";
    EXPECT_EQ(json(RequestsTo("/api/simple/friend/F1")[0].json()), (json{{"deleted", true}}));
    EXPECT_EQ(RequestsTo("/api/simple/duel/F1/ping").size(), 1u);
}

TEST_F(RideLeaderboardTest, PurchasesEventsFlagsAndReset) {
    StartClient();
    Answer("POST /api/simple/buy", json{{"success", true}});
    // The device is no valid id. The callback still runs and receives an empty one.
    Answer("POST /api/simple/reset", json{{"device", "not-a-guid"}});
    std::optional<bool> bought;
    ServerManager::BuyUpgrade("car", 2, 5, 0, 1200, [&](bool ok) { bought = ok; });
    ServerManager::BuyLevel(*GameManager::settings()->levels[2], qx::Price(4, 0, 100));
    ServerManager::LogEvent("rate.rated", 4, std::nullopt);
    // The extra values carry an event key of their own, which must not replace the event's name:
    // the entry is found under ad.show below.
    ServerManager::LogEvent("ad.show", 0, json{{"placement", "refuel"}, {"event", "old"}});
    ServerManager::DeleteFlag("forest01");
    std::optional<qe::Guid> device;
    ServerManager::ResetProgress([&](qe::Guid g) { device = g; });
    client->SendDeferredAppLink("https://quarrix.example/d");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bought, true);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsEmpty());
    auto buys = RequestsTo("/api/simple/buy");
    ASSERT_EQ(buys.size(), 2u);
    // Both purchases are in flight together and may arrive in either order, so a set is compared.
    // The exact text also fixes the order of the keys.
    std::set<std::string> bodies = {buys[0].body, buys[1].body};
    EXPECT_TRUE(bodies.count(R"({"type":"upgrade","vehicle":"car","upgrade":2,"level":5,"gems":0,"coins":1200})"));
    // The price leaves out its zero part, while the upgrade above writes its zero gems.
    EXPECT_TRUE(bodies.count(R"({"type":"level","level":"forest02","price":{"gems":4,"coins":100}})"));
    auto events = RequestsTo("/api/simple/event");
    ASSERT_EQ(events.size(), 2u);
    // Keyed by event name, as the order of arrival is not fixed here either.
    std::map<std::string, json> byName;
    for (auto& e : events) byName[e.json()["event"]] = json(e.json());
    EXPECT_EQ(byName["rate.rated"]["value"], 4);
    EXPECT_EQ(byName["ad.show"]["placement"], "refuel");
    EXPECT_NE(byName["rate.rated"]["uuid"], byName["ad.show"]["uuid"]);
    EXPECT_EQ(RequestsTo("/api/simple/flags/forest01")[0].method, "DELETE");
    // The state sent with a reset includes the scores, which the state sent with a ride does not.
    EXPECT_TRUE(json(RequestsTo("/api/simple/reset")[0].json())["state"].contains("scores"));
    EXPECT_EQ(json(RequestsTo("/api/simple/deferred_app_link")[0].json())["appLink"], "https://quarrix.example/d");
}

}  // namespace
}  // namespace qxtest
