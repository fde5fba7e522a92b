// The game server's protocol, run against the real binary on both back ends.
#include <thread>

#include "tests/server/ServerFixture.h"

namespace qxstest {
namespace {

// Adds nothing to the fixture, but gives these tests a suite name of their own, which can be
// instantiated for both back ends.
class ServerProtocol : public ServerFixture {};

TEST_P(ServerProtocol, StartCreatesAProfileWithEverySectionAndKnowsItAgain) {
    Player p;
    Answer a = Start(p);
    ASSERT_EQ(a.status, 200) << a.raw;
    for (const char* key : {"profile", "configuration", "accounts", "state", "levels", "friends", "dailyReward"})
        EXPECT_TRUE(a.body.contains(key)) << key;
    // The 10 gems and the jeep come from the state that Start sends by default: a new profile
    // takes over the client's state.
    EXPECT_EQ(a.body["state"]["gems"], 10);
    EXPECT_EQ(a.body["state"]["vehicles"]["jeep"], nlohmann::json({1, 1, 1, 1}));
    // Derived from the "en-GB" that Start sends as the preferred language.
    EXPECT_EQ(a.body["profile"]["country"], "GB");
    EXPECT_EQ(a.body["configuration"]["freeGiftInterval"], 14400);

    // A returning player keeps his profile; the server's balances win.
    Answer again = Start(p, {{"state", {{"gems", 9999}, {"coins", 9999}, {"vehicles", nlohmann::json::object()}, {"scores", nlohmann::json::object()}}}});
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.body["profile"]["uuid"], p.profile);
    // The second start claimed 9999 gems, and the 10 held by the server stand.
    EXPECT_EQ(again.body["state"]["gems"], 10);
}

// Three devices take part: the old one, one that names the right profile with a made-up device,
// and one that names both correctly. Only the last may get the old profile.
TEST_P(ServerProtocol, RecoveryMovesTheProfileToTheNewDeviceOnlyWithBothOldIdentifiers) {
    Player old;
    ASSERT_EQ(Start(old).status, 200);
    Player stranger;  // knows the profile but not its device
    Answer s = Start(stranger, {{"recover", {{"profile", old.profile}, {"device", qe::Guid::NewGuid().ToString()}}}});
    // The stranger's start is not checked for its status, only for not handing over the old
    // profile.
    EXPECT_NE(s.body["profile"]["uuid"], old.profile);

    Player moved;
    Answer m = Start(moved, {{"recover", {{"profile", old.profile}, {"device", old.device}}}});
    ASSERT_EQ(m.status, 200);
    EXPECT_EQ(m.body["profile"]["uuid"], old.profile);
    // The old player still sends the same two headers as before. They are refused because the
    // profile is now bound to the other device.
    EXPECT_EQ(Call("POST", "/refresh", old).status, 403) << "the old device no longer acts for the profile";
    EXPECT_EQ(Call("POST", "/refresh", moved).status, 200);
}

// Two players ride 300 m and 200 m, so the second reads the board from rank 2 and is offered the
// ride just above. The same board read by the first player then offers his own ride.
TEST_P(ServerProtocol, AnotherPlayersVerifiedRideIsOnTheLeaderboardWithItsGhost) {
    Player first, second;
    ASSERT_EQ(Start(first).status, 200);
    ASSERT_EQ(Start(second).status, 200);
    std::string ride = RideWithGhost(first, 300, 40.0);
    RideWithGhost(second, 200, 30.0);

    Answer board = Call("GET", "/leaderboards/forest01/global", second);
    ASSERT_EQ(board.status, 200) << board.raw;
    ASSERT_EQ(board.body["rows"].size(), 2u);
    EXPECT_EQ(board.body["rows"][0]["distance"], 300);
    // The highlighted row is the reader's own: the board was read as the second player, whose 200
    // m stand in row 1.
    EXPECT_EQ(board.body["rows"][0]["highlighted"], false);
    EXPECT_EQ(board.body["rows"][1]["highlighted"], true);
    EXPECT_EQ(board.body["rank"]["rank"], 2);
    // The ghost to race is the nearest better ride: the first player's.
    ASSERT_TRUE(board.body.contains("ghost"));
    EXPECT_EQ(board.body["ghost"]["ride"], ride);
    EXPECT_EQ(board.body["ghost"]["personalBest"], false);
    std::string url = board.body["ghost"]["url"];
    // The server gives an absolute URL. Send adds the host itself, so just the part from
    // "/ghosts/" on is kept.
    auto path = url.substr(url.find("/ghosts/"));
    // No headers are sent: a ghost file can be fetched without an identity.
    Answer file = Send("GET", path, {});
    ASSERT_EQ(file.status, 200);
    // Ghost gives the same bytes for the same arguments, so this compares the download with the
    // upload byte for byte.
    EXPECT_EQ(file.raw, Ghost(300, 40.0));

    // The leader races his own best.
    Answer top = Call("GET", "/leaderboards/forest01/global", first);
    EXPECT_EQ(top.body["ghost"]["personalBest"], true);
    // A ride that does not beat the best is kept without asking for its ghost.
    Answer worse = Call("POST", "/ride", first, Ride(qe::Guid::NewGuid().ToString(), 100, 20.0));
    // 100 m against a best of 300 m, so the server does not ask for a recording.
    EXPECT_EQ(worse.body["upload"], false);
    EXPECT_EQ(worse.body["state"]["coins"], 540) << "500 at start + 20 per ride";
}

// Follows one level entry through its states: first with no flag, overtaken with the flag raised,
// then seen, with the flag cleared and the rank still 2.
TEST_P(ServerProtocol, BeingOvertakenRaisesTheLevelsFlagUntilSeen) {
    Player a, b;
    ASSERT_EQ(Start(a).status, 200);
    ASSERT_EQ(Start(b).status, 200);
    RideWithGhost(a, 300, 30);
    // Asks the server anew on each call, so every use below sees the state after the step before
    // it.
    auto entry = [&] { return Call("POST", "/refresh", a).body["levels"]["forest01"]; };
    EXPECT_EQ(entry(), nlohmann::json({{"rank", 1}, {"flag", false}}));
    RideWithGhost(b, 400, 30);
    EXPECT_EQ(entry(), nlohmann::json({{"rank", 2}, {"flag", true}}));
    Answer seen = Call("DELETE", "/flags/forest01", a);
    EXPECT_EQ(seen.body["levels"]["forest01"]["flag"], false);
    EXPECT_EQ(entry()["flag"], false);
    // The board's own rank object must agree with the level entry from the refresh, flag included.
    EXPECT_EQ(Call("GET", "/leaderboards/forest01/global", a).body["rank"], nlohmann::json({{"rank", 2}, {"flag", false}}));
}

// The rides are 300 m for a, 250 m for b and 400 m for c, so each scope gives b a different board.
TEST_P(ServerProtocol, ScopesOfTheLeaderboard) {
    Player a, b, c;
    for (Player* p : {&a, &b, &c}) ASSERT_EQ(Start(*p).status, 200);
    // b follows a's invitation link: they are friends; c is not.
    ASSERT_EQ(Call("POST", "/refresh", b, {{"url", "https://quarrix.example/i/" + a.invite}}).status, 200);
    RideWithGhost(a, 300, 30);
    RideWithGhost(b, 250, 30);
    RideWithGhost(c, 400, 30);
    Answer friends = Call("GET", "/leaderboards/forest01/friends", b);
    ASSERT_EQ(friends.status, 200);
    EXPECT_EQ(friends.body["rows"].size(), 2u);
    // Among friends b is second, behind a. Globally he would be third, as c's 400 m count there
    // too.
    EXPECT_EQ(friends.body["rows"][1]["rank"], 2);
    Answer country = Call("GET", "/leaderboards/forest01/country", b);
    EXPECT_EQ(country.body["country"], "GB");
    EXPECT_EQ(country.body["rows"].size(), 3u);
    // The friends board depends on who asks, so a request without identity gets 401. An unknown
    // scope is 404 instead.
    EXPECT_EQ(Send("GET", "/leaderboards/forest01/friends", {}).status, 401);
    EXPECT_EQ(Send("GET", "/leaderboards/forest01/sideways", {}).status, 404);

    Answer list = Call("POST", "/refresh", b);
    ASSERT_EQ(list.body["friends"].size(), 1u);
    EXPECT_EQ(list.body["friends"][0]["invite"], a.invite);
    // A new friend brings a reward of 5 that waits until it is collected with the DELETE below.
    EXPECT_EQ(list.body["friends"][0]["reward"], 5);
    Answer reward = Call("DELETE", "/friend/" + a.invite + "/reward", b);
    EXPECT_EQ(reward.body["success"], true);
    EXPECT_EQ(Call("DELETE", "/friend/" + a.invite + "/reward", b).body["success"], false) << "collected once only";
}

// A ride is reported first and judged when its recording arrives. Each case sends a report and a
// recording that disagree in one respect, and the board must stay empty after all of them.
TEST_P(ServerProtocol, ImplausibleRidesStayOffTheLeaderboards) {
    Player p;
    ASSERT_EQ(Start(p).status, 200);
    struct Case {
        const char* what;
        int64_t distance;
        double time;
        std::string ghost;
    } cases[] = {
        {"a ghost far shorter than the reported time", 500, 60.0, Ghost(500, 20.0)},
        {"a ghost that drives much less far", 900, 60.0, Ghost(300, 60.0)},
        {"a ghost of another vehicle", 500, 60.0, Ghost(500, 60.0, "hovercraft")},
    };
    // The reports are 500, 900 and 500 m. The third is still asked for its ghost, which shows that
    // the refused 900 m do not count as a best to beat.
    for (auto& c : cases) {
        std::string uuid = qe::Guid::NewGuid().ToString();
        Answer r = Call("POST", "/ride", p, Ride(uuid, c.distance, c.time));
        ASSERT_EQ(r.body["upload"], true) << c.what;
        Answer up = UploadGhost(p, uuid, c.ghost);
        EXPECT_EQ(up.body["accepted"], false) << c.what;
        // A refused recording must not be served to others either.
        EXPECT_EQ(Send("GET", "/ghosts/" + uuid, {}).status, 404) << c.what;
    }
    // A ride whose ghost never arrives is not ranked either.
    ASSERT_EQ(Call("POST", "/ride", p, Ride(qe::Guid::NewGuid().ToString(), 700, 50.0)).body["upload"], true);
    EXPECT_TRUE(Call("GET", "/leaderboards/forest01/global", p).body["rows"].empty());
    // Not a ghost file at all.
    std::string uuid = qe::Guid::NewGuid().ToString();
    Call("POST", "/ride", p, Ride(uuid, 100, 10.0));
    // Bytes that are no recording give status 400, while the readable but implausible ones above
    // are answered with accepted set to false.
    EXPECT_EQ(UploadGhost(p, uuid, "GHX\x03junk").status, 400);
    // A finish at speed: the recording rolls on 20 m past the finish line
    // during the end-of-run pause, and the ride still counts.
    {
        uuid = qe::Guid::NewGuid().ToString();
        // The first part matches the report of 412 m in 29.3 s. The records added below bring 40
        // more frames, or 0.8 s, and about 19 m.
        std::string ghost = Ghost(412, 29.3);
        qx::GhostFile rollOn;
        rollOn.Vehicle = "jeep";
        for (int i = 0; i < 10; ++i) rollOn.Add(4, 127, 0, 0);  // 10 records of 1.9 m each
        const auto& extra = rollOn.bytes();
        // A recording without records is just the header. Its size tells how many bytes of rollOn
        // to skip, so that only the records are appended. Both name the same vehicle so that the
        // headers match.
        qx::GhostFile header;
        header.Vehicle = "jeep";
        ghost.append(extra.begin() + static_cast<long>(header.bytes().size()), extra.end());
        ASSERT_EQ(Call("POST", "/ride", p, Ride(uuid, 412, 29.3)).body["upload"], true);
        EXPECT_EQ(UploadGhost(p, uuid, ghost).body["accepted"], true);
    }
}

// 401 stands for a request without a device, 403 for a device that the named profile is not bound
// to.
TEST_P(ServerProtocol, IdentityRefusals) {
    Player owner, thief;
    ASSERT_EQ(Start(owner).status, 200);
    thief.profile = owner.profile;  // names the owner's profile from another device
    Player nobody;
    nobody.device.clear();
    struct Case {
        const char* what;
        const Player* who;
        std::string method, path;
        int status;
    } cases[] = {
        {"start without a device", &nobody, "POST", "/start", 401},
        {"start with another device's profile", &thief, "POST", "/start", 403},
        {"a ride without identity", &nobody, "POST", "/ride", 401},
        {"a ride on another device's profile", &thief, "POST", "/ride", 403},
        {"a purchase on another device's profile", &thief, "POST", "/buy", 403},
        {"reading another device's friends board", &thief, "GET", "/leaderboards/forest01/friends", 403},
        {"a reset of another device's profile", &thief, "POST", "/reset", 403},
    };
    for (auto& c : cases) {
        httplib::Headers h;
        // Identity would send an empty device header for nobody, so the headers are left out
        // altogether.
        if (!c.who->device.empty()) h = Identity(*c.who);
        // Every case sends a ride as its body, even to /buy, where it names no purchase. The 403
        // expected there shows that identity is judged before the content.
        Answer a = Send(c.method, c.path, h, Ride(qe::Guid::NewGuid().ToString(), 1, 1).dump());
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.raw;
    }
    // A ghost for another player's ride.
    Player other;
    // This player is properly known to the server, so the 403 below is about the ride, which
    // belongs to owner.
    ASSERT_EQ(Start(other).status, 200);
    std::string uuid = qe::Guid::NewGuid().ToString();
    ASSERT_EQ(Call("POST", "/ride", owner, Ride(uuid, 100, 10)).status, 200);
    EXPECT_EQ(UploadGhost(other, uuid, Ghost(100, 10)).status, 403);
}

// Each bad request must be refused with its own status, and the valid requests at the end must
// still work on intact data.
TEST_P(ServerProtocol, MalformedAndOversizedRequestsAreRefused) {
    Player p;
    ASSERT_EQ(Start(p).status, 200);
    // Starts from a valid ride and changes one field, so that nothing else in the body can cause
    // the refusal.
    auto ride = [](auto change) {
        auto r = Ride(qe::Guid::NewGuid().ToString(), 100, 10);
        change(r);
        return r.dump();
    };
    struct Case {
        const char* what;
        std::string path, body;
        int status;
    } cases[] = {
        {"not JSON", "/ride", "{\"uuid\": ", 400},
        {"an array", "/ride", "[1, 2]", 400},
        {"distance as text", "/ride", ride([](auto& r) { r["distance"] = "100"; }), 400},
        {"time as an object", "/ride", ride([](auto& r) { r["time"] = nlohmann::json::object(); }), 400},
        {"a uuid that is not a GUID", "/ride", ride([](auto& r) { r["uuid"] = "1 OR 1=1"; }), 400},
        {"SQL in the level", "/ride", ride([](auto& r) { r["level"] = "x'; DROP TABLE rides; --"; }), 400},
        {"a body over the limit", "/ride", std::string(70 * 1024, ' '), 413},
        {"a nickname of 200 characters", "/profile", nlohmann::json{{"name", std::string(200, 'a')}}.dump(), 400},
        {"a nickname with a control character", "/profile", nlohmann::json{{"name", "ab\x01"}}.dump(), 400},
        {"an avatar path", "/profile", nlohmann::json{{"avatar", "../../etc/passwd"}}.dump(), 400},
        {"an unknown purchase", "/buy", nlohmann::json{{"type", "planet"}}.dump(), 400},
    };
    // Uses Send, because Call takes a JSON value and could not carry a body that is not JSON.
    for (auto& c : cases) EXPECT_EQ(Send("POST", c.path, Identity(p), c.body).status, c.status) << c.what;
    std::string uuid = qe::Guid::NewGuid().ToString();
    ASSERT_EQ(Call("POST", "/ride", p, Ride(uuid, 100, 10)).status, 200);
    // The ride was accepted, and only its upload of 307,200 bytes is turned down.
    EXPECT_EQ(UploadGhost(p, uuid, std::string(300 * 1024, 'G')).status, 413);
    // The server is still there and the data unharmed.
    Answer after = Call("POST", "/refresh", p);
    EXPECT_EQ(after.status, 200);
    // The player's own score counts the reported 100 m although no ghost was stored. The
    // leaderboards are stricter and rank verified rides only.
    EXPECT_EQ(after.body["state"]["scores"]["forest01"]["distance"], 100);
    // The name holds a letter outside ASCII, which must come back unchanged.
    EXPECT_EQ(Call("POST", "/profile", p, {{"name", "Zoë K"}, {"avatar", "fox"}}).body["profile"]["nick"], "Zoë K");
}

// The balances are followed step by step: 10 gems and 500 coins, then 6 and 100 after the truck, 6
// and 0 after the upgrade, and 1 gem after the refuel.
TEST_P(ServerProtocol, PurchasesNeverMakeABalanceNegative) {
    Player p;
    ASSERT_EQ(Start(p).status, 200);  // 10 gems, 500 coins
    // One gem more than the player holds. The refusal is an ordinary answer with success set to
    // false, and neither the gems nor the vehicles change.
    Answer tooDear = Call("POST", "/buy", p, {{"type", "vehicle"}, {"vehicle", "truck"}, {"gems", 11}, {"coins", 0}});
    EXPECT_EQ(tooDear.body["success"], false);
    EXPECT_EQ(tooDear.body["state"]["gems"], 10);
    EXPECT_FALSE(tooDear.body["state"]["vehicles"].contains("truck"));
    Answer bought = Call("POST", "/buy", p, {{"type", "vehicle"}, {"vehicle", "truck"}, {"gems", 4}, {"coins", 400}});
    EXPECT_EQ(bought.body["success"], true);
    EXPECT_EQ(bought.body["state"]["gems"], 6);
    EXPECT_EQ(bought.body["state"]["coins"], 100);
    // Costs exactly the 100 coins left: a purchase may bring a balance to zero, but not below it.
    Answer up = Call("POST", "/buy", p, {{"type", "upgrade"}, {"vehicle", "truck"}, {"upgrade", 2}, {"level", 2}, {"gems", 0}, {"coins", 100}});
    EXPECT_EQ(up.body["success"], true);
    // Upgrades are counted from 0, so upgrade 2 is the third of the vehicle's four values.
    EXPECT_EQ(up.body["state"]["vehicles"]["truck"][2], 2);
    EXPECT_EQ(up.body["state"]["coins"], 0);
    // A negative price is a malformed request, hence 400 and not success set to false. If it were
    // booked, it would add gems.
    EXPECT_EQ(Call("POST", "/buy", p, {{"type", "vehicle"}, {"vehicle", "bus"}, {"gems", -50}, {"coins", 0}}).status, 400);
    // A refuel for more gems than held is not booked.
    Call("POST", "/state", p, {{"context", "refuel"}, {"gems", -7}, {"coins", 0}});
    EXPECT_EQ(Call("POST", "/refresh", p).body["state"]["gems"], 6);
    // Five of the six gems can be paid, so this refuel is booked and leaves 1.
    Call("POST", "/state", p, {{"context", "refuel"}, {"gems", -5}, {"coins", 0}});
    EXPECT_EQ(Call("POST", "/refresh", p).body["state"]["gems"], 1);
}

// Eight threads act for one player at the same time, so updates that read and write the same
// profile overlap. A lost update would show in the vehicles or the gems, a double payment in the
// coins.
TEST_P(ServerProtocol, ConcurrentRequestsOfOnePlayerNeitherLoseNorDoublePay) {
    Player p;
    ASSERT_EQ(Start(p).status, 200);  // 10 gems, 500 coins
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // Each thread buys a different vehicle for one gem, so all eight purchases must
            // succeed.
            Call("POST", "/buy", p, {{"type", "vehicle"}, {"vehicle", "car" + std::to_string(i)}, {"gems", 1}, {"coins", 0}});
            Call("POST", "/state", p, {{"context", "daily-reward"}, {"day", 1}});
            Call("POST", "/profile", p, {{"avatar", "fox" + std::to_string(i)}});
        });
    // The threads use p and the fixture by reference, so they must end before the results are
    // read.
    for (auto& t : threads) t.join();
    Answer after = Call("POST", "/refresh", p);
    // The jeep from the start and eight cars make 9 vehicles, and 10 gems less 8 leave 2.
    EXPECT_EQ(after.body["state"]["vehicles"].size(), 9u) << after.body["state"]["vehicles"].dump();
    EXPECT_EQ(after.body["state"]["gems"], 2);
    EXPECT_EQ(after.body["state"]["coins"], 600) << "the daily reward is paid once";
}

// Plays a whole duel between two friends: a opens it and rides 300 m, b finds it, rides 350 m and
// wins.
TEST_P(ServerProtocol, FriendDuelFromChallengeToResult) {
    Player a, b;
    ASSERT_EQ(Start(a).status, 200);
    // An invitation link that matches no player does not make the start fail.
    ASSERT_EQ(Start(b, {{"url", "https://quarrix.example/i/X"}}).status, 200);
    ASSERT_EQ(Call("POST", "/refresh", b, {{"url", "https://quarrix.example/i/" + a.invite}}).status, 200);

    // Asking for a duel with a friend's invite opens one. It has no opponentRide yet, as nobody
    // has driven.
    Answer duel = Call("GET", "/duel/" + b.invite, a);
    ASSERT_EQ(duel.status, 200) << duel.raw;
    std::string uuid = duel.body["duel"]["uuid"];
    EXPECT_EQ(duel.body["duel"]["level"], "forest01");
    EXPECT_FALSE(duel.body["duel"].contains("opponentRide"));
    // The three steps of a duel ride in their order: report it with the duel's GUID, upload the
    // ghost, then hand it in with a POST to the duel. The answer to the last step is returned.
    auto duelRide = [&](Player& p, int64_t distance) {
        std::string ride = qe::Guid::NewGuid().ToString();
        auto body = Ride(ride, distance, 30);
        body["duel"] = uuid;
        Answer r = Call("POST", "/ride", p, body);
        EXPECT_EQ(r.body["upload"], true);
        EXPECT_EQ(UploadGhost(p, ride, Ghost(distance, 30)).body["accepted"], true);
        return Call("POST", "/duel/" + uuid, p);
    };
    Answer sent = duelRide(a, 300);
    ASSERT_EQ(sent.status, 200);
    EXPECT_EQ(sent.body["friends"][0]["duel"], "ping");
    // After a's ride the friend entry offers a ping. Once that is sent, it turns to "wait".
    EXPECT_EQ(Call("POST", "/duel/" + b.invite + "/ping", a).body["friends"][0]["duel"], "wait");

    // b sees the badge and races a's ghost.
    Answer list = Call("POST", "/refresh", b);
    EXPECT_EQ(list.body["friends"][0]["badge"], true);
    Answer fetch = Call("GET", "/duel/" + a.invite, b);
    // The same GUID: b's request finds the duel that a opened and does not start a second one.
    ASSERT_EQ(fetch.body["duel"]["uuid"], uuid);
    ASSERT_TRUE(fetch.body["duel"].contains("opponentRide"));
    EXPECT_EQ(fetch.body["duel"]["opponentRide"]["distance"], 300);
    Answer done = duelRide(b, 350);
    EXPECT_EQ(done.body["friends"][0]["wins"], 1);
    // 3 for the duel won and 5 for the new friend, which b has not collected yet.
    EXPECT_EQ(done.body["friends"][0]["reward"], 3 + 5);
    EXPECT_EQ(Call("POST", "/refresh", a).body["friends"][0]["losses"], 1);
    // Outsiders cannot play or see it.
    Player c;
    ASSERT_EQ(Start(c).status, 200);
    // To a player outside the duel it looks as if it did not exist, hence 404 and not 403.
    EXPECT_EQ(Call("POST", "/duel/" + uuid, c).status, 404);
    EXPECT_EQ(Call("GET", "/duel/" + a.invite, c).status, 404);
}

// A duel without a named friend is opened by one player and joined by the next who asks. Until
// then the opener sees a placeholder in his friends list.
TEST_P(ServerProtocol, RandomDuelWaitsForTheNextPlayer) {
    Player a, b;
    ASSERT_EQ(Start(a).status, 200);
    ASSERT_EQ(Start(b).status, 200);
    // An empty name after "/duel/" asks for a random opponent.
    Answer mine = Call("GET", "/duel/", a);
    ASSERT_TRUE(mine.body.contains("duel")) << mine.raw;
    std::string uuid = mine.body["duel"]["uuid"];
    EXPECT_FALSE(mine.body["duel"].contains("opponentName"));
    std::string ride = qe::Guid::NewGuid().ToString();
    auto body = Ride(ride, 250, 30);
    body["duel"] = uuid;
    ASSERT_EQ(Call("POST", "/ride", a, body).body["upload"], true);
    ASSERT_EQ(UploadGhost(a, ride, Ghost(250, 30)).body["accepted"], true);
    // Hands in the ride, as in a friend duel. From here on the duel waits for somebody to join.
    Answer sent = Call("POST", "/duel/" + uuid, a);
    EXPECT_EQ(sent.body["friends"][0]["invite"], "random") << "the waiting duel shows as a placeholder";
    EXPECT_TRUE(Call("GET", "/duel/", a).body.contains("error")) << "one waiting duel at a time";

    EXPECT_TRUE(Call("GET", "/duel/random", a).body.contains("error")) << "the placeholder's invite names it too";
    Answer joined = Call("GET", "/duel/", b);
    ASSERT_EQ(joined.body["duel"]["uuid"], uuid);
    // b gets a's finished ride to race against at once, so the two need not be online together.
    EXPECT_EQ(joined.body["duel"]["opponentRide"]["uuid"], ride);
    EXPECT_TRUE(joined.body["duel"].contains("opponentDriverStyle"));
}

// The profile GUID survives a reset, while the device is replaced and the balances and scores are
// cleared.
TEST_P(ServerProtocol, ResetGivesANewDeviceAndAFreshStart) {
    Player p;
    ASSERT_EQ(Start(p).status, 200);
    RideWithGhost(p, 100, 10);
    Answer reset = Call("POST", "/reset", p, {{"state", nlohmann::json::object()}});
    ASSERT_EQ(reset.status, 200);
    std::string device = reset.body["device"];
    // p still names the old device here, which the reset has cut off.
    EXPECT_EQ(Call("POST", "/refresh", p).status, 403);
    p.device = device;
    Answer fresh = Start(p);
    EXPECT_EQ(fresh.body["profile"]["uuid"], p.profile);
    // Start sends its default state with 10 gems again, but the profile exists, so the server's 0
    // stands.
    EXPECT_EQ(fresh.body["state"]["gems"], 0);
    EXPECT_TRUE(fresh.body["state"]["scores"].empty());
}

TEST_P(ServerProtocol, ARebindingShutsTheOldDeviceOutAtOnce) {
    // Rides and board reads remember a profile's device; every rebinding
    // must reach that memory before its answer goes out.
    Player p;
    ASSERT_EQ(Start(p).status, 200);
    // Rides and reads a board as this player, which also proves that the identity is accepted.
    auto warm = [&](const Player& who) {
        RideWithGhost(who, 120, 12);
        EXPECT_EQ(Call("GET", "/leaderboards/forest01/global", who).status, 200);
    };
    auto refused = [&](const Player& old, const char* after) {
        std::string uuid = qe::Guid::NewGuid().ToString();
        EXPECT_EQ(Call("POST", "/ride", old, Ride(uuid, 130, 12)).status, 403) << after;
        EXPECT_EQ(Call("GET", "/leaderboards/forest01/global", old).status, 403) << after;
    };
    // Has to come before the reset. Without it the server might not remember the old device, and
    // the check after the reset would prove little.
    warm(p);
    // A copy keeps the old device GUID, as p gets the new one below.
    Player old = p;
    Answer reset = Call("POST", "/reset", p, {{"state", nlohmann::json::object()}});
    ASSERT_EQ(reset.status, 200);
    p.device = reset.body["device"];
    refused(old, "after a reset");
    warm(p);

    // Recovery on a third device moves the profile again.
    Player moved;
    Answer recovered = Call("POST", "/start", moved,
                            {{"recover", {{"profile", p.profile}, {"device", p.device}}}, {"state", nlohmann::json::object()}});
    ASSERT_EQ(recovered.status, 200);
    ASSERT_EQ(recovered.body["profile"]["uuid"], p.profile);
    // Call does not fill in the player as Start does, so the profile is set by hand.
    moved.profile = p.profile;
    refused(p, "after a recovery");
    // The new device must work as well: refusing everybody would pass the checks above.
    warm(moved);
}

// The rides are 500 m by a German player and 400 m and 300 m by two British ones, so gb2 is third
// globally and second in his country.
TEST_P(ServerProtocol, TheOwnRowMatchesTheDatabaseWhileBoardsAreInMemory) {
    Player gb1, gb2, de;
    ASSERT_EQ(Start(gb1).status, 200);
    ASSERT_EQ(Start(gb2).status, 200);
    // Start would overwrite the language with "en-GB", so this player is started with Call.
    Answer started = Call("POST", "/start", de, {{"preferredLanguage", "de-DE"}, {"state", nlohmann::json::object()}});
    ASSERT_EQ(started.status, 200);
    de.profile = started.body["profile"]["uuid"];
    RideWithGhost(de, 500, 30);
    RideWithGhost(gb1, 400, 30);
    RideWithGhost(gb2, 300, 30);
    // Global first, so the country read finds the global board in memory.
    Answer global = Call("GET", "/leaderboards/forest01/global", gb2);
    EXPECT_EQ(global.body["rows"][2]["rank"], 3);
    // Parsing and dumping again gives sorted keys and no spaces, so the server's text must already
    // have that form.
    EXPECT_EQ(global.raw, global.body.dump()) << "the text is a plain compact dump";
    Answer country = Call("GET", "/leaderboards/forest01/country", gb2);
    ASSERT_EQ(country.body["rows"].size(), 2u);
    EXPECT_EQ(country.raw, country.body.dump());
    EXPECT_EQ(country.body["rows"][1]["rank"], 2) << "ranked within the country";
    EXPECT_EQ(country.body["rows"][1]["highlighted"], true);
    EXPECT_EQ(country.body["rank"]["rank"], 3) << "the level's rank stays the global one";

    // A new name shows on the next read, though the board was in memory.
    ASSERT_EQ(Call("POST", "/profile", gb2, {{"name", "Renamed"}}).status, 200);
    EXPECT_EQ(Call("GET", "/leaderboards/forest01/global", gb2).body["rows"][2]["nick"], "Renamed");
    // A better ride moves the own row at once.
    RideWithGhost(gb2, 450, 30);
    Answer after = Call("GET", "/leaderboards/forest01/country", gb2);
    EXPECT_EQ(after.body["rows"][0]["highlighted"], true);
    EXPECT_EQ(after.body["rows"][0]["distance"], 450);
    // 450 m pass gb1's 400 m but not the German player's 500 m: first in the country, second
    // globally.
    EXPECT_EQ(after.body["rank"]["rank"], 2);
}

// Covers the small requests that have no test of their own, mostly by their status, and then
// checks what the log keeps of them.
TEST_P(ServerProtocol, SmallRequestsAnswerWithObjects) {
    Player p;
    ASSERT_EQ(Start(p).status, 200);
    EXPECT_EQ(Send("GET", "/privacy?version=0.1.0", {}).status, 200);
    EXPECT_EQ(Call("POST", "/register_device", p, {{"msgService", "fcm"}, {"msgToken", "t0k3n"}}).status, 200);
    // The same GUID is sent twice, as when a client repeats a request whose answer it missed.
    nlohmann::json event = {{"uuid", qe::Guid::NewGuid().ToString()}, {"event", "rate.rated"}, {"value", 4}};
    EXPECT_EQ(Call("POST", "/event", p, event).status, 200);
    EXPECT_EQ(Call("POST", "/event", p, event).status, 200) << "a repeated event is not an error";
    EXPECT_EQ(Call("POST", "/deferred_app_link", p, {{"appLink", "https://quarrix.example/promo"}}).status, 200);
    EXPECT_EQ(Call("POST", "/gift", p, {{"action", "delete"}}).status, 200);
    EXPECT_EQ(Call("DELETE", "/flags/forest01", p).status, 200);
    EXPECT_EQ(Call("POST", "/auth", p, {{"auth", {{"provider", "facebook"}, {"token", "forged"}}}}).body["accounts"],
              nlohmann::json::array())
        << "unverifiable credentials link no account";
    // The daily reward is paid once.
    Call("POST", "/state", p, {{"context", "daily-reward"}, {"day", 1}});
    Call("POST", "/state", p, {{"context", "daily-reward"}, {"day", 1}});
    Answer after = Call("POST", "/refresh", p);
    // 500 at the start and 100 for day 1, although the reward was claimed twice. Once paid, it is
    // no longer offered in the answer.
    EXPECT_EQ(after.body["state"]["coins"], 600);
    EXPECT_FALSE(after.body.contains("dailyReward"));
    // The log names method, path and status, never a token.
    EXPECT_TRUE(server->LogShows("POST /api/simple/register_device 200")) << server->Log();
    // Looked for only after the request's own line has appeared. Before that, a missing token
    // would prove nothing.
    EXPECT_EQ(server->Log().find("t0k3n"), std::string::npos);
}

// Each test of the suite runs once per back end, with the back end's name at the end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Backends, ServerProtocol, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace qxstest

namespace qxstest {
namespace {

// Runs the server with a settings file. This SetUp replaces the fixture's and leaves database
// empty.
class ServerGhostDeadline : public ServerFixture {
protected:
    void SetUp() override {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the server reads it.
        std::ofstream(dir.path / "config.json") << R"({"ghostDeadlineSeconds": 1,
            "configuration": {"adFrequency": 90}, "levelPrices": {"beacheasy02": {"gems": 3, "coins": 0}},
            "message": {"title": "Hello", "messages": ["Welcome"]}})";
        StartServer({"--config", (dir.path / "config.json").string()});
    }
};

TEST_P(ServerGhostDeadline, SettingsFileShapesTheAnswers) {
    Player p;
    Answer a = Start(p);
    EXPECT_EQ(a.body["levels"]["beacheasy02"]["price"], nlohmann::json({{"gems", 3}, {"coins", 0}}));
    EXPECT_EQ(a.body["configuration"]["adFrequency"], 90);
    EXPECT_EQ(a.body["configuration"]["freeGift"], 5) << "defaults stay for keys not given";
    EXPECT_EQ(a.body["message"]["title"], "Hello");
    // The client claims a price of 0 gems, but the settings say 3, which leaves 7 of 10.
    Answer bought = Call("POST", "/buy", p, {{"type", "level"}, {"level", "beacheasy02"}, {"price", {{"gems", 0}, {"coins", 0}}}});
    EXPECT_EQ(bought.body["success"], true);
    EXPECT_EQ(bought.body["state"]["gems"], 7) << "the server's price is charged";
    // A level is listed here with its price while it is for sale, so the entry goes once it is
    // bought.
    EXPECT_FALSE(bought.body["levels"].contains("beacheasy02"));
}

TEST_P(ServerGhostDeadline, AWrongSettingStopsTheServerWithItsName) {
    std::ofstream(dir.path / "bad.json") << R"({"duelReward": "three"})";
    // A second server beside the fixture's own. It shares the data folder, but the counter in
    // ServerProcess gives it its own log file.
    ServerProcess bad(dir.path, {}, {"--config", (dir.path / "bad.json").string()});
    // The port stays 0 when the process ends before it has announced one.
    EXPECT_EQ(bad.port, 0);
    EXPECT_NE(bad.Log().find("\"duelReward\" has the wrong type"), std::string::npos) << bad.Log();
}

TEST_P(ServerGhostDeadline, AGhostThatComesTooLateLeavesTheRideSuspect) {
    Player p;
    ASSERT_EQ(Start(p).status, 200);
    std::string uuid = qe::Guid::NewGuid().ToString();
    ASSERT_EQ(Call("POST", "/ride", p, Ride(uuid, 300, 30)).body["upload"], true);
    // Waits well past the deadline of one second set in the settings file.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    // The recording itself matches the report, so the 409 comes from the delay alone.
    EXPECT_EQ(UploadGhost(p, uuid, Ghost(300, 30)).status, 409);
    EXPECT_TRUE(Call("GET", "/leaderboards/forest01/global", p).body["rows"].empty());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ServerGhostDeadline, ::testing::Values("sqlite"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace qxstest

namespace qxstest {
namespace {

// Runs the server with a certificate made on the spot. The fixture's Client speaks plain HTTP, so
// the test brings its own client and writes out the full paths that Send would build.
class ServerTls : public ServerFixture {
protected:
    void SetUp() override {
        std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                          (dir.path / "key.pem").string() + " -out " + (dir.path / "cert.pem").string() +
                          " >/dev/null 2>&1";
        // Also skips when the command is not installed, since the shell then returns a status
        // other than 0.
        if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "the openssl command cannot make a test certificate";
        StartServer({"--cert", (dir.path / "cert.pem").string(), "--key", (dir.path / "key.pem").string()});
    }
};

TEST_P(ServerTls, ACertificateMakesTheServerSpeakHttpsAndHandOutHttpsGhosts) {
    httplib::SSLClient tls("127.0.0.1", server->port);
    // The certificate is signed by itself, so verification would end every request.
    tls.enable_server_certificate_verification(false);
    Player p;
    auto start = tls.Post("/api/simple/start", Identity(p), R"({"state": {}})", "application/json");
    // A result without an answer must not be dereferenced, so each one is asserted before its use.
    ASSERT_TRUE(start);
    ASSERT_EQ(start->status, 200);
    p.profile = nlohmann::json::parse(start->body)["profile"]["uuid"];
    std::string uuid = qe::Guid::NewGuid().ToString();
    auto ride = tls.Post("/api/simple/ride", Identity(p), Ride(uuid, 100, 10).dump(), "application/json");
    ASSERT_TRUE(ride);
    auto ghost = tls.Post("/api/simple/ride/" + uuid + "/ghost", Identity(p), Ghost(100, 10), "application/binary");
    ASSERT_TRUE(ghost);
    auto board = tls.Get("/leaderboards/forest01/global", Identity(p));
    ASSERT_TRUE(board);
    std::string url = nlohmann::json::parse(board->body)["ghost"]["url"];
    // The ghost's address must follow the server's own scheme, or the game could not fetch the
    // file.
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    // The same port is addressed without TLS. The result is empty, with no HTTP status at all.
    EXPECT_FALSE(Client().Get("/api/simple/privacy")) << "plain HTTP gets no answer";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ServerTls, ::testing::Values("sqlite"), [](const auto& info) { return info.param; });

}  // namespace
}  // namespace qxstest
