// The server client's requests, start sequence, authentication and answer
// merging, against a real HTTP server on a loopback port.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/AdvertisingIdentifier.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SocialNetwork.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/localization/Formatters.h"
#include "game/online/OnlineFixture.h"

namespace qxtest {
namespace {

using nlohmann::json;
using qx::GameManager;
using qx::ServerManager;

class FakeAdvertisingIdentifier : public qe::AdvertisingIdentifier {
public:
    explicit FakeAdvertisingIdentifier(Answer a) : answer(std::move(a)) {}
    void Request(std::function<void(const Answer&)> done) override { done(answer); }
    Answer answer;
};

class FakeSocialNetwork : public qe::SocialNetwork {
public:
    bool initOk = true;
    bool loggedIn = false;
    bool loginSucceeds = false;
    std::vector<std::string> permissions;
    void Init(std::function<void()> ready, std::string* error) override {
        if (initOk) ready();
        else if (error) *error = "not here";
    }
    bool isLoggedIn() const override { return loggedIn; }
    std::string accessToken() const override { return loggedIn ? "token-1" : ""; }
    std::string userId() const override { return loggedIn ? "fb-7" : ""; }
    void LogIn(const std::vector<std::string>& p, std::function<void()> done) override {
        permissions = p;
        loggedIn = loginSucceeds;
        done();
    }
    void ActivateApp() override {}
    void FetchDeferredAppLink(std::function<void(const std::string&)> done) override { done(""); }
};

class ServerClientTest : public OnlineFixture {
protected:
    void TearDown() override {
        OnlineFixture::TearDown();
        qe::AdvertisingIdentifier::SetCurrent(nullptr);
        qe::SocialNetwork::SetCurrent(nullptr);
    }
    json StartBody() {
        auto starts = RequestsTo("/api/simple/start");
        return starts.empty() ? json() : json(starts.back().json());
    }
};

TEST_F(ServerClientTest, IdentityHeadersGoOnlyToTheTwoBaseAddresses) {
    StartClient();
    ServerManager::SendStart("");
    // The same server under another host name is "another address".
    std::string outside = "http://localhost:" + std::to_string(http.port) + "/files/x.ghost";
    bool downloaded = false;
    ServerManager::DownloadFile(outside, [&](std::optional<std::string>) { downloaded = true; });
    client->GetLeaderboard("forest01", "global");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(downloaded);

    for (const std::string path : {"/api/simple/start", "/leaderboards/forest01/global"}) {
        SCOPED_TRACE(path);
        auto seen = RequestsTo(path);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].headers["QX-Profile-UUID"], GameManager::playerUuid().ToString());
        EXPECT_EQ(seen[0].headers["QX-Device-UUID"], GameManager::deviceUuid().ToString());
        EXPECT_EQ(seen[0].headers["QX-Version"], qe::Application::version());
        EXPECT_EQ(seen[0].headers["QX-Platform"], qe::Application::platform());
        EXPECT_EQ(seen[0].headers["QX-Profile-UUID"].size(), 36u);
    }
    auto file = RequestsTo("/files/x.ghost");
    ASSERT_EQ(file.size(), 1u);
    EXPECT_TRUE(file[0].headers.empty());
}

TEST_F(ServerClientTest, StartBodyCarriesEveryKeyInOrder) {
    qe::AdvertisingIdentifier::SetCurrent(std::make_unique<FakeAdvertisingIdentifier>(
        qe::AdvertisingIdentifier::Answer{"ad-id-1", true, std::nullopt}));
    GameManager::SetGems(12);
    GameManager::SetCoins(345);
    GameManager::SetBestScores({{"forest01", qx::PlayerState::Score(0.5f, false, 120, 33.5f, true, false, false)}});
    StartClient();
    ServerManager::SendStart("https://quarrix.example/i/abc");
    ASSERT_TRUE(Pump([] { return ServerManager::Initialized(); }));

    auto starts = RequestsTo("/api/simple/start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].method, "POST");
    EXPECT_EQ(starts[0].contentType, "application/json");
    auto body = starts[0].json();
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"tzOffset", "language", "preferredLanguage", "device", "deviceModel",
                                                     "osVersion", "identifier", "installer", "state", "preferences",
                                                     "idfa", "lat", "url", "gms", "player", "version", "platform"}));
    EXPECT_TRUE(body["tzOffset"].is_number_integer());
    EXPECT_EQ(body["idfa"], "ad-id-1");
    EXPECT_EQ(body["lat"], false);
    EXPECT_EQ(body["url"], "https://quarrix.example/i/abc");
    EXPECT_EQ(body["player"], GameManager::playerUuid().ToString());
    EXPECT_EQ(body["state"]["gems"], 12);
    EXPECT_EQ(body["state"]["coins"], 345);
    EXPECT_EQ(json(body["state"]["vehicles"]["car"]), json::array({1, 1, 1, 1}));
    EXPECT_EQ(body["state"]["scores"]["forest01"]["distance"], 120);
    EXPECT_EQ(Keys(body["preferences"]),
              (std::vector<std::string>{"ghost", "saveBattery", "limitZoom", "extendedControls"}));
    for (auto& [k, v] : body["preferences"].items()) EXPECT_TRUE(v.is_boolean()) << k;
}

// The platform's answer counts when it carries no error (the rule is the
// other way round in the notes the client was built from; an answer with an
// error has no usable identifier).
TEST_F(ServerClientTest, AnAdvertisingIdentifierWithAnErrorIsNotSent) {
    qe::AdvertisingIdentifier::SetCurrent(std::make_unique<FakeAdvertisingIdentifier>(
        qe::AdvertisingIdentifier::Answer{"zeros", false, std::string("limited")}));
    StartClient();
    EXPECT_FALSE(client->idfa.has_value());
    ServerManager::SendStart("");
    ASSERT_TRUE(Pump([] { return ServerManager::Initialized(); }));
    json body = StartBody();
    EXPECT_FALSE(body.contains("idfa"));
    EXPECT_FALSE(body.contains("lat"));
    EXPECT_FALSE(body.contains("url"));
    EXPECT_FALSE(body.contains("auth"));
}

TEST_F(ServerClientTest, CredentialsBeforeTheStartTravelInsideItAndAfterItGoToAuth) {
    // A new profile with recovery GUIDs, and two logins before the start.
    auto profile = qe::Guid::NewGuid(), device = qe::Guid::NewGuid();
    qe::PlayerPrefs::SetString(qx::PlayerPrefsKeys::RecoveryProfile, profile.ToString());
    qe::PlayerPrefs::SetString(qx::PlayerPrefsKeys::RecoveryDevice, device.ToString());
    StartClient();
    ServerManager::Auth({{"provider", "google"}, {"authCode", "first"}});
    ServerManager::Auth({{"provider", "google"}, {"authCode", "second"}});
    Advance(1);
    EXPECT_TRUE(Requests().empty());
    ServerManager::SendStart("");
    ASSERT_TRUE(Pump([] { return ServerManager::Initialized(); }));
    json body = StartBody();
    EXPECT_EQ(body["auth"], (json{{"provider", "google"}, {"authCode", "second"}}));
    EXPECT_FALSE(body.contains("recover")) << "credentials win over recovery";
    EXPECT_FALSE(client->auth.has_value());
    EXPECT_TRUE(RequestsTo("/api/simple/auth").empty());

    // After the start: straight to /auth; a merged answer empties every cached board.
    client->leaderboards["forest01-global"] =
        std::make_shared<qx::Leaderboard>("forest01", "global", qx::Leaderboard::Status::Ready);
    int events = 0;
    client->AddLeaderboardStatusChanged([&](const std::shared_ptr<qx::Leaderboard>&) { ++events; });
    Answer("POST /api/simple/auth", json{{"accounts", {{{"provider", "google"}, {"id", "g-1"}}}}});
    ServerManager::Auth({{"provider", "google"}, {"authCode", "third"}});
    ASSERT_TRUE(Settle());
    auto auths = RequestsTo("/api/simple/auth");
    ASSERT_EQ(auths.size(), 1u);
    EXPECT_EQ(json(auths[0].json()), (json{{"auth", {{"provider", "google"}, {"authCode", "third"}}}}));
    EXPECT_TRUE(ServerManager::CheckAccount("google", "g-1"));
    EXPECT_EQ(client->leaderboards["forest01-global"]->status, qx::Leaderboard::Status::Empty);
    EXPECT_EQ(events, 1);
}

TEST_F(ServerClientTest, ANewProfileAsksToRecoverOnlyWithBothGuids) {
    for (bool both : {true, false}) {
        SCOPED_TRACE(both);
        auto profile = qe::Guid::NewGuid(), device = qe::Guid::NewGuid();
        qe::PlayerPrefs::SetString(qx::PlayerPrefsKeys::RecoveryProfile, profile.ToString());
        qe::PlayerPrefs::SetString(qx::PlayerPrefsKeys::RecoveryDevice, both ? device.ToString() : "");
        ASSERT_TRUE(GameManager::newProfile());
        StartClient();
        ServerManager::SendStart("");
        ASSERT_TRUE(Pump([] { return ServerManager::Initialized(); }));
        json body = StartBody();
        if (both) {
            EXPECT_EQ(body["recover"], (json{{"profile", profile.ToString()}, {"device", device.ToString()}}));
        } else {
            EXPECT_FALSE(body.contains("recover"));
        }
        qe::DestroyImmediate(client->gameObject());
        client = nullptr;
    }
}

TEST_F(ServerClientTest, TheStartAnswerIsMergedSectionBySection) {
    GameManager::SetBestScores({{"forest01", qx::PlayerState::Score(1, true, 300, 50, true, true, false)},
                                {"forest02", qx::PlayerState::Score(0.2f, false, 40, 20, false, false, false)}});
    auto newUuid = qe::Guid::NewGuid();
    Answer("POST /api/simple/start",
           json{{"profile", {{"uuid", newUuid.ToString()}, {"playerId", 77}, {"invite", "INV1"}, {"nick", "Rider"},
                             {"country", "FI"}, {"freeGift", 1700000100}}},
                {"configuration", {{"freeGift", 9}, {"coinsDivider", 10}, {"levelCoins", {{"forest01", 400}}},
                                   {"defaults", {{"GhostEnabled", 0}}}}},
                {"accounts", {{{"provider", "facebook"}, {"id", 123}}, {{"provider", "google"}, {"id", "g-9"}}}},
                {"state", {{"gems", 40}, {"coins", 5000}, {"scores", {{"forest03", {{"distance", 99}, {"completed", false}}}}},
                           {"vehicles", {{"coincar", {3, 2, 1, 4}}}}}},
                {"dailyReward", {{"day", 2}, {"cards", {{{"card", "coins"}, {"amount", 100}}}},
                                 {"reward", {{{"type", "gems"}, {"amount", 3}}}}}},
                {"levels", {{"forest02", {{"price", {{"gems", 5}, {"coins", 0}}}}}, {"forest03", {{"rank", 4}}}}},
                {"friends", {{{"invite", "random"}},
                             {{"invite", "F1"}, {"nick", "Ann"}, {"avatar", "a1"}, {"wins", 2}, {"losses", 1},
                              {"badge", true}, {"reward", 10}}}},
                {"update", {{"changelog", {"faster", "better"}}, {"bonus", 5}}},
                {"message", {{"title", "Hi"}, {"messages", {"one"}}, {"url", nullptr}}},
                {"gift", {{"message", "for you"}, {"gems", 7}}}});
    StartClient();
    int loaded = 0, changes = 0;
    client->AddRemoteConfigurationLoaded([&] { ++loaded; });
    GameManager::OnStateChanged([&] { ++changes; });
    Advance(1);
    changes = 0;
    ServerManager::SendStart("");
    ASSERT_TRUE(Pump([] { return ServerManager::Initialized(); }));
    Advance(1);

    EXPECT_EQ(GameManager::playerUuid(), newUuid);
    EXPECT_EQ(GameManager::playerId(), 77);
    EXPECT_EQ(GameManager::nick(), "Rider");
    EXPECT_EQ(GameManager::lastFreeGiftTimestamp(), 1700000100);
    EXPECT_EQ(client->remoteConfiguration.freeGift, 9);
    EXPECT_EQ(qx::Formatters::ToFormattedCoins(1230), "123") << "the divider reaches the formatter";
    EXPECT_EQ(client->remoteConfiguration.GetLevelCoins("forest01"), 400);
    EXPECT_EQ(qx::PlayerPrefsHelper::GetInt("GhostEnabled"), 0);
    EXPECT_FALSE(ServerManager::CheckAccount("facebook", "123")) << "a numeric id is no id";
    EXPECT_TRUE(ServerManager::CheckAccount("google", "g-9"));
    // The server's state wins: its scores replace the local table, its
    // vehicles (plus the free one) are the unlocked ones.
    EXPECT_EQ(GameManager::gems(), 40);
    EXPECT_EQ(GameManager::coins(), 5000);
    auto scores = GameManager::bestScores();
    EXPECT_EQ(scores["forest01"].Distance, 0) << "local scores the server does not list are gone";
    EXPECT_EQ(scores["forest03"].Distance, 99);
    EXPECT_EQ(scores["forest03"].Rank, 0) << "with \"state\" the ranks of \"levels\" are ignored";
    EXPECT_TRUE(GameManager::IsVehicleUnlocked("coincar"));
    EXPECT_TRUE(GameManager::IsVehicleUnlocked("car"));
    EXPECT_EQ(GameManager::GetAvailableUpgrades("coincar"), (std::array<int32_t, 4>{3, 2, 1, 4}));
    EXPECT_EQ(GameManager::GetEquippedUpgradeLevel("coincar", 3), 4);
    ASSERT_TRUE(ServerManager::HasDailyReward());
    auto reward = ServerManager::GetDailyReward();
    EXPECT_EQ(reward->day, 2);
    EXPECT_EQ(reward->cards[0].amount, 100);
    EXPECT_FALSE(ServerManager::HasDailyReward());
    ASSERT_TRUE(ServerManager::Friends());
    ASSERT_EQ(ServerManager::Friends()->size(), 2u);
    EXPECT_EQ((*ServerManager::Friends())[0].invite, "random");
    EXPECT_FALSE((*ServerManager::Friends())[1].deleted);
    EXPECT_FALSE((*ServerManager::Friends())[1].duel.has_value());
    EXPECT_EQ(ServerManager::FriendBadges(), 1);
    auto update = client->GetUpdate();
    ASSERT_TRUE(update && update->changelog);
    EXPECT_EQ(update->changelog->size(), 2u);
    EXPECT_EQ(update->bonus, 5);
    auto message = client->NextMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->title, "Hi");
    EXPECT_FALSE(message->url.has_value());
    ASSERT_TRUE(client->gift());
    EXPECT_EQ(client->gift()->gems, 7);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(changes, 1);

    // The merged progress was saved: a restart reads it back.
    qe::DestroyImmediate(client->gameObject());
    client = nullptr;
    Restart();
    EXPECT_EQ(GameManager::gems(), 40);
    EXPECT_EQ(GameManager::playerUuid(), newUuid);
}

TEST_F(ServerClientTest, LevelsWithoutStateSetPricesAndRanks) {
    GameManager::SetBestScores({{"forest01", qx::PlayerState::Score(1, true, 300, 50, true, true, false)}});
    GameManager::SetLevelPrices({{"forest03", qx::Price(9, 0, 9)}});
    StartClient();
    client->ParseResponse(json{{"levels", {{"forest01", {{"rank", 3}, {"flag", true}}},
                                           {"forest02", {{"price", {{"jams", 4}, {"coins", 100}}}}}}}});
    auto best = GameManager::GetBestScore("forest01");
    ASSERT_TRUE(best);
    EXPECT_EQ(best->Rank, 3);
    EXPECT_TRUE(best->Flag);
    auto forest02 = GameManager::settings()->levels[2];
    auto forest03 = GameManager::settings()->levels[3];
    ASSERT_TRUE(GameManager::GetLevelPrice(*forest02));
    EXPECT_EQ(GameManager::GetLevelPrice(*forest02)->Gems, 4);
    EXPECT_FALSE(GameManager::GetLevelPrice(*forest03)) << "levels the section does not name lose their price";
}

// Whatever goes wrong, the start finishes, the client is initialized, the
// game is told, and nothing local is lost.
TEST_F(ServerClientTest, AFailedStartStillInitializesAndKeepsTheLocalProgress) {
    struct Case {
        const char* name;
        Reply reply;
    };
    const std::vector<Case> cases = {
        {"500", {500, R"({"state":{"gems":0}})"}},
        {"204", {204, ""}},
        {"empty 200", {200, ""}},
        {"garbage", {200, "<html>oops"}},
        {"array", {200, "[1,2]"}},
        {"wrong types", {200, R"({"profile":5,"state":"x","accounts":{},"friends":{"a":1},"levels":[],"configuration":null})"}},
        {"wrong inner types", {200, R"({"state":{"scores":[],"vehicles":7},"dailyReward":{"day":1},"profile":{"uuid":3}})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::SetGems(21);
        GameManager::SetBestScores({{"forest01", qx::PlayerState::Score(1, true, 300, 50, true, true, false)}});
        auto uuid = GameManager::playerUuid();
        Answer("POST /api/simple/start", c.reply);
        StartClient();
        int loaded = 0;
        client->AddRemoteConfigurationLoaded([&] { ++loaded; });
        ServerManager::SendStart("");
        ASSERT_TRUE(Pump([] { return ServerManager::Initialized(); }));
        EXPECT_EQ(GameManager::gems(), 21);
        EXPECT_EQ(GameManager::bestScores()["forest01"].Distance, 300);
        EXPECT_EQ(GameManager::playerUuid(), uuid);
        bool object = std::string(c.name).find("types") != std::string::npos;
        EXPECT_EQ(loaded, object ? 1 : 0);
        // A profile edit on the same server reports its failure (or an
        // object's success) to its caller.
        std::optional<bool> edited;
        Answer("POST /api/simple/profile", c.reply);
        ServerManager::UpdateProfile("", "a2", [&](bool ok) { edited = ok; });
        ASSERT_TRUE(Pump([&] { return edited.has_value(); }));
        EXPECT_EQ(*edited, object);
        EXPECT_EQ(json(RequestsTo("/api/simple/profile").back().json()), (json{{"avatar", "a2"}}));
        qe::DestroyImmediate(client->gameObject());
        client = nullptr;
    }
}

TEST_F(ServerClientTest, ARefusedConnectionFailsEveryOperationAtItsEnd) {
    auto* object = qe::GameObject::Create("ServerManager");
    object->SetActive(false);
    client = object->AddComponent<ServerManager>();
    int dead = LoopbackHttpServer::FreePort();
    client->masterEndpoint = "http://127.0.0.1:" + std::to_string(dead) + "/api/simple";
    client->resultsEndpoint = "http://127.0.0.1:" + std::to_string(dead);
    object->SetActive(true);
    ServerManager::LoadPrivacy();
    ServerManager::SendStart("");
    std::optional<bool> ride, vehicle;
    ServerManager::SendRide(qe::Guid::NewGuid(), {}, "forest", "forest01", "car", {1, 1, 1, 1}, "crash",
                            qx::PlayerState::Score(0.3f, false, 90, 12, false, false, false), 3, 0, 0,
                            [&](bool upload) { ride = upload; });
    ServerManager::BuyVehicle("coincar", 0, 1000, [&](bool ok) { vehicle = ok; });
    auto board = client->GetLeaderboard("forest01", "friends");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(ServerManager::Initialized());
    EXPECT_TRUE(ServerManager::Privacy().has_value());
    EXPECT_EQ(ride, false);
    EXPECT_EQ(vehicle, false);
    EXPECT_EQ(client->leaderboards["forest01-friends"]->status, qx::Leaderboard::Status::Failed);
}

TEST_F(ServerClientTest, PrivacyAsksWithTheVersionAndIsSetWhateverTheAnswer) {
    Answer("GET /api/simple/privacy", Reply{500, ""});
    StartClient();
    ServerManager::LoadPrivacy();
    EXPECT_FALSE(ServerManager::Privacy().has_value());
    ASSERT_TRUE(Pump([] { return ServerManager::Privacy().has_value(); }));
    auto seen = RequestsTo("/api/simple/privacy");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].query, "version=" + qe::Application::version());
    EXPECT_TRUE(seen[0].body.empty());
}

TEST_F(ServerClientTest, SocialLoginWaitsThreeSecondsAndLoginFailureSendsNothing) {
    auto network = std::make_unique<FakeSocialNetwork>();
    auto* fake = network.get();
    qe::SocialNetwork::SetCurrent(std::move(network));
    StartClient();
    ServerManager::SendStart("");
    ASSERT_TRUE(Pump([] { return ServerManager::Initialized(); }));
    fake->loggedIn = true;  // the player turns out to be logged in during the wait
    ASSERT_TRUE(Pump([&] { return !RequestsTo("/api/simple/auth").empty(); }));
    EXPECT_EQ(json(RequestsTo("/api/simple/auth")[0].json()),
              (json{{"auth", {{"provider", "facebook"}, {"token", "token-1"}}}}));

    fake->loggedIn = false;
    std::optional<bool> result;
    client->FacebookLogIn([&](bool in) { result = in; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(fake->permissions, (std::vector<std::string>{"public_profile", "email", "user_friends"}));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(RequestsTo("/api/simple/auth").size(), 1u);
}

TEST_F(ServerClientTest, DesktopSocialNetworkIsLoggedAsUnavailable) {
    qe::LogCapture log;
    StartClient();
    EXPECT_TRUE(log.Contains("not available on this platform"));
    EXPECT_FALSE(ServerManager::IsLoggedIn());
}

TEST_F(ServerClientTest, StateReportsCarryTheirReasonAndNothingForNoChange) {
    StartClient();
    ServerManager::UpdateState("refuel", 0, 0);
    ServerManager::UpdateState("refuel", -5, 0);
    ServerManager::ConsumeDailyReward(3);
    client->SetGift(qx::Gift{"x", 4});
    ServerManager::ConsumeGift();
    EXPECT_FALSE(client->gift());
    ServerManager::RegisterDevice("fcm", "tok");
    ASSERT_TRUE(Settle());
    auto states = RequestsTo("/api/simple/state");
    ASSERT_EQ(states.size(), 2u);
    auto device = [](json j) {
        j["player"] = GameManager::playerUuid().ToString();
        j["version"] = qe::Application::version();
        j["platform"] = qe::Application::platform();
        return j;
    };
    // Both reports are in flight at once, so they may arrive in either order.
    if (json(states[0].json()).contains("day")) std::swap(states[0], states[1]);
    EXPECT_EQ(Keys(states[0].json()), (std::vector<std::string>{"gems", "coins", "context", "player", "version", "platform"}));
    EXPECT_EQ(json(states[0].json()), device({{"gems", -5}, {"coins", 0}, {"context", "refuel"}}));
    EXPECT_EQ(json(states[1].json()), device({{"day", 3}, {"context", "daily-reward"}}));
    EXPECT_EQ(json(RequestsTo("/api/simple/gift")[0].json()), device({{"action", "delete"}}));
    EXPECT_EQ(json(RequestsTo("/api/simple/register_device")[0].json()), (json{{"msgService", "fcm"}, {"msgToken", "tok"}}));
}

TEST_F(ServerClientTest, RefreshMergesAndNotifiesOnlyOnSuccess) {
    StartClient();
    int changes = 0;
    GameManager::OnStateChanged([&] { ++changes; });
    Advance(1);
    changes = 0;
    Answer("POST /api/simple/refresh", Reply{500, ""});
    ServerManager::Refresh("");
    ASSERT_TRUE(Settle());
    Advance(1);
    EXPECT_EQ(changes, 0);
    Answer("POST /api/simple/refresh", json{{"state", {{"gems", 3}, {"coins", 4}}}});
    ServerManager::Refresh("https://quarrix.example/i/F1");
    ASSERT_TRUE(Settle());
    Advance(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GameManager::gems(), 3);
    auto refreshes = RequestsTo("/api/simple/refresh");
    EXPECT_EQ(json(refreshes[0].json()), json::object());
    EXPECT_EQ(json(refreshes[1].json()), (json{{"url", "https://quarrix.example/i/F1"}}));
}

TEST_F(ServerClientTest, ASecondClientDestroysItself) {
    StartClient();
    auto* second = qe::GameObject::Create("Second")->AddComponent<ServerManager>();
    (void)second;
    Advance(1);
    EXPECT_EQ(ServerManager::instance(), client);
    EXPECT_EQ(qe::FindGameObject("Second"), nullptr);
}

}  // namespace
}  // namespace qxtest
