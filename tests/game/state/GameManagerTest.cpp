/*
 * Checks the player's profile behind GameManager: what a first start creates, how balances,
 * levels, rides and settings change it, and what survives a restart or a damaged save. The state
 * lives in memory, in the player_data file and in the preferences, and Restart drops the first so
 * that the next start has to read the other two. GameManager loads on first use, so after Restart
 * the tests call one of its getters before they look at the save folder or the recovery GUIDs. A
 * second, smaller suite does the same for the stored remote configuration.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/QualityScript.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/Utility.h"
#include "game/state/GameStateFixture.h"

using qx::GameManager;
using qx::PlayerState;

namespace qxtest {
namespace {

class GameManagerTest : public GameStateFixture {
protected:
    // A completed score that already has its first star and neither of the others.
    PlayerState::Score Starred() { return PlayerState::Score(1, true, 100, 50, true, false, false); }
    // Writes a save with these best scores and restarts the process.
    void SaveAndRestart(const std::map<std::string, PlayerState::Score>& scores) {
        // The save is written directly, bypassing GameManager, and Restart then makes the next
        // GameManager call read it. Both GUIDs are filled in so that it looks like the save of an
        // existing player.
        PlayerState state;
        state.guid = qe::Guid::NewGuid();
        state.deviceUuid = qe::Guid::NewGuid();
        state.bestScores = scores;
        ASSERT_TRUE(state.Write(qx::Utility::DataFilePath("player_data")));
        Restart();
    }
};

TEST_F(GameManagerTest, FreshInstallMakesANewProfile) {
    EXPECT_EQ(GameManager::coins(), 0);
    EXPECT_TRUE(GameManager::newProfile());
    EXPECT_FALSE(GameManager::playerUuid().IsEmpty());
    EXPECT_FALSE(GameManager::deviceUuid().IsEmpty());
    EXPECT_EQ(GameManager::install(), now);
    EXPECT_EQ(GameManager::unlockedVehicles(), std::vector<std::string>{"car"});
    ASSERT_TRUE(GameManager::nextLevel());
    EXPECT_EQ(GameManager::nextLevel()->identifier, "intro01");
    // Having a best-score entry, even an empty one, is what makes a level unlocked, so the first
    // level gets one at once.
    EXPECT_TRUE(GameManager::GetBestScore("intro01").has_value());
    // During its first run a new profile is not yet named in the recovery preferences. They follow
    // once a later start has read the saved profile back, as the checks after Restart show.
    EXPECT_FALSE(qe::PlayerPrefs::HasKey(qx::PlayerPrefsKeys::RecoveryProfile));
    EXPECT_TRUE(GameManager::recoveryProfileUuid().IsEmpty());
    // The profile was saved and reads back as the same player.
    qe::Guid player = GameManager::playerUuid();
    Restart();
    EXPECT_FALSE(GameManager::newProfile());
    EXPECT_EQ(GameManager::playerUuid(), player);
    EXPECT_EQ(GameManager::recoveryProfileUuid(), player);
    EXPECT_EQ(GameManager::recoveryDeviceUuid(), GameManager::deviceUuid());
}

TEST_F(GameManagerTest, FirstUseWhileASceneIsBuiltFindsTheProfileReady) {
    // Starts at -1 because 0 is the expected balance, so a builder that never ran cannot pass for
    // one that read an empty profile.
    int coins = -1;
    std::string next;
    qe::SceneManager::Register("test_builder_uses_game_state", [&](qe::Scene&) {
        coins = GameManager::coins();
        next = GameManager::nextLevel() ? GameManager::nextLevel()->identifier : "";
    });
    qe::SceneManager::LoadScene("test_builder_uses_game_state");
    Advance(3);
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(next, "intro01");
}

// The kept copies of unreadable save files, by name, with their bytes.
std::map<std::string, std::string> KeptCopies() {
    // The map sorts by file name, and the callers use its first and last entries as the earlier
    // and later copy. Comparing two of these maps compares names and contents together, so a
    // renamed, rewritten or additional copy shows up as a difference.
    std::map<std::string, std::string> out;
    for (auto& e : std::filesystem::directory_iterator(qx::Utility::dataPath())) {
        std::string name = e.path().filename().string();
        // The prefix has to stand at position 0, which leaves out player_data itself. A copy that
        // cannot be read is listed with a question mark instead of vanishing from the count.
        if (name.rfind("player_data.unreadable-", 0) == 0) out[name] = qe::ReadFileText(e.path()).value_or("?");
    }
    return out;
}

// A damaged save is never lost: it is kept beside the new profile under a
// dated name that nothing overwrites, and the preferences keep naming the
// old profile for the server until a recovery has been tried.
TEST_F(GameManagerTest, UnreadableSaveIsKeptAndTheRecoveryGuidsStay) {
    const auto path = qx::Utility::DataFilePath("player_data");
    PlayerState valid;
    valid.guid = qe::Guid::NewGuid();
    valid.deviceUuid = qe::Guid::NewGuid();
    valid.coins = 1234;
    const std::vector<uint8_t> validBytes = *valid.Serialize();
    // Three kinds of damage: bytes that were never a save, the first 30 bytes of a valid one, and
    // a whole valid save followed by MaxFileSize zero bytes, which is over the limit by the length
    // of the save.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", "garbage that is no save"},
        {"cut off", std::string(validBytes.begin(), validBytes.begin() + 30)},
        {"over the size limit", std::string(validBytes.begin(), validBytes.end()) +
                                    std::string(PlayerState::MaxFileSize, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the data folder removes the copies kept in the previous case, so each case can
        // expect exactly one after its first damage.
        for (auto& e : std::filesystem::directory_iterator(qx::Utility::dataPath())) std::filesystem::remove_all(e);
        ASSERT_TRUE(valid.Write(path));
        Restart();
        EXPECT_FALSE(GameManager::playerUuid().IsEmpty());  // the manager loads
        // This also depends on the previous case having ended with RecoveryTried. While a recovery
        // is pending the preferences hold on to the older GUIDs and would not take over those of
        // the save just written.
        ASSERT_EQ(GameManager::recoveryProfileUuid(), valid.guid);

        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before Restart. The same holds for the other damage written below.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        qe::LogCapture log;
        Restart();
        EXPECT_TRUE(GameManager::newProfile());
        EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "unreadable"));
        auto kept = KeptCopies();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept.begin()->second, c.bytes);
        // The new profile is saved at once, the old GUIDs stay for the server.
        auto saved = PlayerState::Read(path);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->guid, GameManager::playerUuid());
        EXPECT_NE(GameManager::playerUuid(), valid.guid);
        EXPECT_EQ(GameManager::recoveryProfileUuid(), valid.guid);
        EXPECT_EQ(GameManager::recoveryDeviceUuid(), valid.deviceUuid);
        EXPECT_TRUE(GameManager::recoveryPending());

        // A ride and a restart change neither the copy nor the recovery GUIDs.
        GameManager::StartNewGame();
        // The empty second GUID marks a ride outside a duel, so its 40 coins go to the player. The
        // damaged save held 1234 coins, so the 40 read after the restart can only belong to the
        // new profile.
        GameManager::SaveRide(qe::Guid::NewGuid(), qe::Guid(), "finish", Starred(), 40, 0, 0);
        Restart();
        EXPECT_FALSE(GameManager::playerUuid().IsEmpty());  // the manager loads
        EXPECT_FALSE(GameManager::newProfile());
        EXPECT_EQ(GameManager::coins(), 40);
        EXPECT_EQ(KeptCopies(), kept);
        EXPECT_EQ(GameManager::recoveryProfileUuid(), valid.guid);
        EXPECT_EQ(GameManager::recoveryDeviceUuid(), valid.deviceUuid);

        // The same damage again is not copied twice; new damage gets a copy
        // of its own beside the first, which stays as it was.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        Restart();
        EXPECT_FALSE(GameManager::playerUuid().IsEmpty());  // the manager loads
        EXPECT_EQ(KeptCopies(), kept);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "other damage";
        Restart();
        EXPECT_FALSE(GameManager::playerUuid().IsEmpty());  // the manager loads
        auto both = KeptCopies();
        // A copy is made per distinct content, not per failed start: the repeated damage added
        // none, the new bytes add a second.
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(both.begin()->second, c.bytes);
        EXPECT_EQ(both.rbegin()->second, "other damage");
        EXPECT_EQ(GameManager::recoveryProfileUuid(), valid.guid);

        // Once the server has been asked, the preferences follow the current profile.
        GameManager::RecoveryTried();
        EXPECT_FALSE(GameManager::recoveryPending());
        EXPECT_EQ(GameManager::recoveryProfileUuid(), GameManager::playerUuid());
        Restart();
        EXPECT_FALSE(GameManager::playerUuid().IsEmpty());  // the manager loads
        EXPECT_EQ(GameManager::recoveryProfileUuid(), GameManager::playerUuid());
        EXPECT_EQ(GameManager::recoveryDeviceUuid(), GameManager::deviceUuid());
    }
}

// A save file deleted by hand leaves a new profile too: the GUIDs of the
// lost one stay for the server as well.
TEST_F(GameManagerTest, AMissingSaveKeepsTheRecoveryGuidsOfTheLostProfile) {
    // The first use creates the profile, and the restart after it enters its GUID in the
    // preferences. Without that restart there would be nothing to hold on to when the file is
    // removed.
    const qe::Guid lost = GameManager::playerUuid();
    Restart();
        EXPECT_FALSE(GameManager::playerUuid().IsEmpty());  // the manager loads
    ASSERT_EQ(GameManager::recoveryProfileUuid(), lost);
    std::filesystem::remove(qx::Utility::DataFilePath("player_data"));
    Restart();
        EXPECT_FALSE(GameManager::playerUuid().IsEmpty());  // the manager loads
    EXPECT_TRUE(GameManager::newProfile());
    // The new profile is now loaded from its own save like any other, and even this ordinary start
    // must not replace the lost GUID while the recovery is pending.
    Restart();
        EXPECT_FALSE(GameManager::playerUuid().IsEmpty());  // the manager loads
    EXPECT_NE(GameManager::playerUuid(), lost);
    EXPECT_EQ(GameManager::recoveryProfileUuid(), lost);
    // With the file gone there were no bytes to keep, so this path leaves no copy.
    EXPECT_TRUE(KeptCopies().empty());
}

// Balances hold at the ends of their range instead of wrapping round.
TEST_F(GameManagerTest, BalancesSaturate) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // One gem is worth 100 coins here, which the expected values of the gem cases are worked out
    // from.
    StartServer(100);
    GameManager::StartNewGame();
    // Each case gives the starting balances, one change and the balances wanted afterwards. For
    // example 2147483000 + 2300 is 1653 above the largest int32_t and has to stop there.
    // Converting 10 gems adds 1000 coins, 353 too many, and still uses up all 10 gems.
    struct Case {
        const char* name;
        int32_t coins, gems;
        std::function<void()> change;
        int32_t wantCoins, wantGems;
    } cases[] = {
        {"AddCoins over the top", 2'147'483'000, 0, [] { GameManager::AddCoins(2300, true); }, kMax, 0},
        {"AddCoins below zero", 10, 0, [] { GameManager::AddCoins(-50, true); }, 0, 0},
        {"AddGems over the top", 0, 2'147'483'000, [] { GameManager::AddGems(2300, true); }, 0, kMax},
        {"AddGems below zero", 0, 3, [] { GameManager::AddGems(std::numeric_limits<int32_t>::min(), true); }, 0, 0},
        {"ConvertGems over the top", 2'147'483'000, 10, [] { EXPECT_TRUE(GameManager::ConvertGems(10)); }, kMax, 0},
        {"ConvertGems overflowing the product", 0, kMax, [] { EXPECT_TRUE(GameManager::ConvertGems(kMax)); }, kMax,
         0},
        {"a ride's coins over the top", 2'147'483'000, 0,
         [this] { GameManager::SaveRide(qe::Guid::NewGuid(), qe::Guid(), "finish", Starred(), 2300, 0, 0); }, kMax,
         0},
        // 21474837 gems at 100 coins pay the price with 53 coins of change.
        {"a price near the top paid in gems", 0, kMax, [] { EXPECT_TRUE(GameManager::SpendCoins(kMax, true, true)); },
         53, kMax - 21'474'837},
    };
    for (const Case& c : cases) {
        // Both balances are set for every case, so no case depends on the one before it.
        GameManager::SetCoins(c.coins);
        GameManager::SetGems(c.gems);
        c.change();
        EXPECT_EQ(GameManager::coins(), c.wantCoins) << c.name;
        EXPECT_EQ(GameManager::gems(), c.wantGems) << c.name;
        // The file is read straight after the change without advancing a frame, so the limited
        // balance has to be on disk by the time the call returns.
        auto saved = PlayerState::Read(qx::Utility::DataFilePath("player_data"));
        ASSERT_TRUE(saved.has_value()) << c.name;
        EXPECT_EQ(saved->coins, c.wantCoins) << c.name;
        EXPECT_EQ(saved->gems, c.wantGems) << c.name;
    }
}

TEST_F(GameManagerTest, LevelCheck) {
    // With forest01 unlocked the intro levels are skipped.
    SaveAndRestart({{"forest01", Starred()}});
    EXPECT_EQ(GameManager::nextLevel()->identifier, "forest02");
    EXPECT_TRUE(GameManager::GetBestScore("intro01").has_value());
    EXPECT_TRUE(GameManager::GetBestScore("forest02").has_value());
    EXPECT_FALSE(GameManager::LevelsReordered());

    // A later level already unlocked: the gap is next, and the levels count as reordered.
    SaveAndRestart({{"intro01", Starred()}, {"forest02", PlayerState::Score()}});
    // The levels run intro01, forest01, forest02, forest03. With forest01 lacking an entry between
    // two levels that have one, it becomes the next level and is unlocked.
    EXPECT_EQ(GameManager::nextLevel()->identifier, "forest01");
    EXPECT_TRUE(GameManager::LevelsReordered());
    EXPECT_TRUE(GameManager::GetBestScore("forest01").has_value());

    // A completed level always has its first star; all starred: no next level.
    PlayerState::Score completed(1, true, 100, 50, false, false, false);
    // These scores are completed but carry no star. Loading has to add the first star to each, and
    // since that leaves no level without one, nextLevel gives null.
    SaveAndRestart({{"intro01", completed}, {"forest01", completed}, {"forest02", completed}, {"forest03", completed}});
    EXPECT_EQ(GameManager::nextLevel(), nullptr);
    EXPECT_TRUE(GameManager::GetBestScore("forest03")->Star1);
    EXPECT_TRUE(GameManager::FirstLevelCompleted());
    EXPECT_EQ(GameManager::CompletedLevelCount(), 4);
}

TEST_F(GameManagerTest, BuyLevel) {
    // Index 3 is forest03 and index 2, used at the end, is forest02.
    auto level = GameManager::settings()->levels[3];
    EXPECT_FALSE(GameManager::BuyLevel(*level));  // no price quoted
    GameManager::SetLevelPrices({{"forest03", qx::Price(0, 0, 500)}, {"forest02", qx::Price(0, 0, 10)}});
    GameManager::SetCoins(499);
    // One coin short: the purchase is refused and the balance stays untouched, while exactly 500
    // is enough.
    EXPECT_FALSE(GameManager::BuyLevel(*level));
    EXPECT_EQ(GameManager::coins(), 499);
    GameManager::SetCoins(500);
    EXPECT_TRUE(GameManager::BuyLevel(*level));
    EXPECT_EQ(GameManager::coins(), 0);
    // Buying unlocks the level by giving it an empty score, not a completed one.
    EXPECT_EQ(*GameManager::GetBestScore("forest03"), PlayerState::Score());
    // A price of 10 was quoted for forest02 above, yet none is reported for it at this point.
    EXPECT_FALSE(GameManager::GetLevelPrice(*GameManager::settings()->levels[2]).has_value());
}

TEST_F(GameManagerTest, Spending) {
    StartServer(100);
    GameManager::SetCoins(30);
    GameManager::SetGems(5);
    // The second argument decides whether gems may cover missing coins. Without it 30 coins cannot
    // pay 250, and nothing is taken.
    EXPECT_FALSE(GameManager::SpendCoins(250, false, false));
    EXPECT_EQ(GameManager::coins(), 30);
    std::pair<int, int> spent{};
    // 220 coins are missing, which takes 3 whole gems or 300 coins. The balance becomes 30 + 300 -
    // 250 = 80, and the callback reports 3 gems and -50 coins spent, as the change exceeds what
    // was paid in coins.
    EXPECT_TRUE(GameManager::SpendCoins(250, true, false, [&](int g, int c) { spent = {g, c}; }));
    EXPECT_EQ(GameManager::coins(), 80);
    EXPECT_EQ(GameManager::gems(), 2);
    EXPECT_EQ(spent, std::make_pair(3, -50));
    EXPECT_FALSE(GameManager::SpendGems(3, false));
    EXPECT_TRUE(GameManager::ConvertGems(2));
    // The 2 remaining gems add 200 to the 80 coins.
    EXPECT_EQ(GameManager::coins(), 280);
    EXPECT_EQ(GameManager::gems(), 0);
}

TEST_F(GameManagerTest, FreeGiftAndCoinDoubler) {
    StartServer();
    // Without a recorded gift the wait time is -1, which is distinct from a wait of 0.
    EXPECT_EQ(GameManager::freeGiftWaitTime(), -1);
    GameManager::SetLastFreeGiftTimestamp(now - 100);
    EXPECT_EQ(GameManager::freeGiftWaitTime(), 14400 - 100);
    GameManager::ConsumeFreeGift(3);
    EXPECT_EQ(GameManager::gems(), 3);
    EXPECT_EQ(GameManager::lastFreeGiftTimestamp(), now);

    GameManager::SetCoinDoublerValidTimestamp(now + 60);
    EXPECT_EQ(GameManager::CoinDoublerValidTime(), 60);
    // Setting the timestamp changes the valid time at once but not this flag, which is worked out
    // only in a frame after the state was reported as changed.
    EXPECT_FALSE(GameManager::DoubleCoins());
    GameManager::StateChanged();
    Advance(1);
    EXPECT_TRUE(GameManager::DoubleCoins());  // raised by the late-frame step
}

TEST_F(GameManagerTest, StateChangedNotification) {
    int calls = 0;
    // The callback refers to a local counter, so it is removed by its id before the test returns.
    int id = GameManager::OnStateChanged([&] { ++calls; });
    EXPECT_EQ(calls, 1);  // brought up to date at once
    GameManager::AddCoins(1, false);
    GameManager::AddGems(1, false);
    Advance(1);
    EXPECT_EQ(calls, 2);  // several raises, one call
    Advance(1);
    // A frame in which nothing was raised makes no call.
    EXPECT_EQ(calls, 2);
    GameManager::RemoveStateChanged(id);
    GameManager::StateChanged();
    Advance(1);
    EXPECT_EQ(calls, 2);
}

TEST_F(GameManagerTest, RidesAndDuels) {
    auto* server = StartServer();
    GameManager::StartNewGame();
    ASSERT_EQ(GameManager::level()->identifier, "intro01");
    PlayerState::Score ride(1, true, 300, 80, true, false, true);
    auto improvement = GameManager::SaveRide(qe::Guid::NewGuid(), qe::Guid(), "finish", ride, 40, 0, 0);
    // The profile had only an empty score for this level. The ride also brings stars, but Distance
    // is the improvement reported.
    EXPECT_EQ(improvement, PlayerState::Score::Improvement::Distance);
    EXPECT_EQ(GameManager::coins(), 40);
    EXPECT_TRUE(GameManager::GetBestScore("intro01")->Completed);
    EXPECT_EQ(server->rides, 1);

    qx::Duel duel;
    duel.uuid = qe::Guid::NewGuid();
    duel.level = "forest02";
    duel.vehicle = "coincar";
    duel.upgrades = std::vector<int32_t>{3, 4, 5, 6};
    // Starting a duel gives the name of the scene to load, and the upgrade levels then come from
    // the duel, not from the player's own vehicle.
    EXPECT_EQ(GameManager::StartDuel(duel), "test_forest02");
    EXPECT_EQ(GameManager::vehicleUpgradeLevels(), (std::array<int32_t, 4>{3, 4, 5, 6}));
    auto before = GameManager::bestScores();
    // The GUID of the duel is what sets this ride apart: the server receives it with its 70 coins,
    // while the player's balance and best scores stay as they were.
    GameManager::SaveRide(qe::Guid::NewGuid(), duel.uuid, "finish", ride, 70, 0, 0);
    EXPECT_EQ(GameManager::coins(), 40);
    EXPECT_EQ(GameManager::bestScores(), before);
    EXPECT_EQ(server->rides, 2);
    EXPECT_EQ(server->rideCoins, 70);

    qe::LogCapture log;
    duel.level = "nowhere";
    // An unknown level gives an empty scene name and an error in the log, so callers have to check
    // the name before loading.
    EXPECT_EQ(GameManager::StartDuel(duel), "");
    EXPECT_TRUE(log.Contains("cannot be started"));
}

TEST_F(GameManagerTest, DriverLook) {
    StartServer();
    GameManager::SetNick(std::string("hazmat"));
    // Certain nicks and avatars bring a look of their own. With neither, the style of the remote
    // configuration applies, until SetDriveStyle chooses one.
    EXPECT_EQ(GameManager::driveStyle(), "hazmat");
    GameManager::SetNick(std::string("someone"));
    GameManager::SetAvatar(std::string("57"));
    EXPECT_EQ(GameManager::driveStyle(), "antoinette");
    GameManager::SetAvatar(std::string("12"));
    EXPECT_EQ(GameManager::driveStyle(), qx::ServerManager::RemoteConfiguration().style.value_or(""));
    GameManager::SetDriveStyle("classic");
    EXPECT_EQ(GameManager::driveStyle(), "classic");
}

TEST_F(GameManagerTest, LaunchLink) {
    qe::LaunchOptions::current().url = "https://quarrix.example/i/ABC123";
    EXPECT_EQ(GameManager::HandleUrl(), "https://quarrix.example/i/ABC123");
    EXPECT_TRUE(GameManager::HasHighlightedFriend());
    EXPECT_EQ(GameManager::HighlightedFriend(), "ABC123");
    // Reading the friend takes it: the first call hands it over and a second finds nothing.
    // HasHighlightedFriend only looks and leaves it in place.
    EXPECT_FALSE(GameManager::HighlightedFriend().has_value());

    qe::LaunchOptions::current().url = "not a link";
    EXPECT_EQ(GameManager::HandleUrl(), "");
    EXPECT_FALSE(GameManager::HasHighlightedFriend());
}

TEST_F(GameManagerTest, BatterySavingLowersTheQuality) {
    EXPECT_FALSE(GameManager::SaveBattery());  // creates the manager, which applies the settings
    EXPECT_EQ(qe::QualitySettings::targetFrameRate(), 60);
    EXPECT_EQ(qe::QualitySettings::shadows(), qe::ShadowQuality::HardOnly);
    GameManager::SetSaveBattery(true);
    EXPECT_EQ(qe::QualitySettings::targetFrameRate(), 30);
    EXPECT_EQ(qe::QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(qe::QualitySettings::shadows(), qe::ShadowQuality::Disable);
    Restart();
    EXPECT_TRUE(GameManager::SaveBattery());  // stored at once
    // Vertical sync is 0 while saving and goes back to 1 as soon as saving is switched off,
    // without a restart.
    GameManager::SetSaveBattery(false);
    EXPECT_EQ(qe::QualitySettings::vSyncCount(), 1);
}

TEST_F(GameManagerTest, QualityButtonsStepThroughTheLevels) {
    auto* quality = qe::GameObject::Create("Quality")->AddComponent<qx::QualityScript>();
    qe::QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(qe::QualitySettings::shadows(), qe::ShadowQuality::Disable);
    // More presses than there are levels: the steps stop at the last level and do not wrap round
    // to the first.
    for (int i = 0; i < 10; ++i) quality->IncreaseQuality();
    EXPECT_EQ(qe::QualitySettings::GetQualityLevel(), qe::QualitySettings::levelCount() - 1);
    EXPECT_EQ(qe::QualitySettings::shadows(), qe::ShadowQuality::All);
    quality->DecreaseQuality();
    EXPECT_EQ(qe::QualitySettings::shadows(), qe::ShadowQuality::HardOnly);
    // The quality level is static and outlives the test, so it is set to a fixed level, not left
    // where the buttons stopped.
    qe::QualitySettings::SetQualityLevel(2);
}

TEST_F(GameManagerTest, ResetProgressKeepsTheIdentity) {
    GameManager::SetNick(std::string("kim"));
    GameManager::AddCoins(500, true);
    qe::Guid player = GameManager::playerUuid();
    qe::Guid device = qe::Guid::NewGuid();
    // The device GUID is replaced by the one passed in, while the player's GUID and nick stay.
    // Coins and vehicles go back to those of a new profile.
    GameManager::ResetProgress(device);
    EXPECT_EQ(GameManager::playerUuid(), player);
    EXPECT_EQ(GameManager::nick(), "kim");
    EXPECT_EQ(GameManager::deviceUuid(), device);
    EXPECT_EQ(GameManager::coins(), 0);
    EXPECT_EQ(GameManager::unlockedVehicles(), std::vector<std::string>{"car"});
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class RemoteConfigurationStorageTest : public GameStateFixture {};

TEST_F(RemoteConfigurationStorageTest, StoredUnderTheAppVersion) {
    auto* server = StartServer(321);
    server->remoteConfiguration.defaults = nlohmann::json{{"GhostEnabled", 0}};
    server->SaveRemoteConfiguration();
    // The old server is destroyed at once, so that the values found below come from the file and
    // not from an object still alive.
    qe::DestroyImmediate(server->gameObject());

    auto* again = qe::GameObject::Create("Server")->AddComponent<qx::ServerManager>();
    EXPECT_EQ(again->remoteConfiguration.coinsPerGem, 321);
    // Loading also hands the stored defaults to the preferences helper, which is where this 0
    // comes from.
    EXPECT_EQ(qx::PlayerPrefsHelper::GetInt("GhostEnabled"), 0);

    // Another app version's file, or a damaged one, gives the defaults.
    again->remoteConfiguration.version = "0.0.1-old";
    qx::Utility::WriteData("remote_configuration", again->remoteConfiguration);
    again->LoadRemoteConfiguration();
    EXPECT_EQ(again->remoteConfiguration.coinsPerGem, qx::RemoteConfiguration().coinsPerGem);
    // JSON cut off in the middle of a string: loading logs the failure and falls back to the
    // defaults.
    std::ofstream(qx::Utility::DataFilePath("remote_configuration")) << "{\"type\": \"Remote";
    qe::LogCapture log;
    again->LoadRemoteConfiguration();
    EXPECT_EQ(again->remoteConfiguration.coinsPerGem, qx::RemoteConfiguration().coinsPerGem);
    EXPECT_TRUE(log.Contains("Failed to deserialize"));
}

}  // namespace
}  // namespace qxtest
