/*
 * Checks when adverts may be shown and what their callers are told, using the house advert service
 * and a test server whose remote configuration each test edits directly. SetUp installs the
 * service before any test calls Initialize, because one test needs to see the manager before that.
 * Watch drives a whole advert from Show to its result, while Wait moves the clock that both the
 * advert and the pacing depend on. Changes to the configuration take effect on the next call,
 * without a new Initialize.
 */
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AdvertService.h"
#include "game/monetization/HouseAdvertService.h"
#include "game/monetization/MonetizationManager.h"
#include "game/state/GameStateFixture.h"

using qx::MonetizationManager;

namespace qxtest {
namespace {

class MonetizationManagerTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        auto service = std::make_unique<qx::HouseAdvertService>();
        // The raw pointer has to be taken before the move, which leaves service empty. It is
        // usable only while this service stays installed.
        house = service.get();
        qe::AdvertService::SetCurrent(std::move(service));
        server = StartServer();
        engine().GetSubsystem<qe::InputSystem>();
    }
    void TearDown() override {
        // The game state goes down first, while an advert service is still installed; only then is
        // the service removed, so that the next test does not inherit it.
        GameStateFixture::TearDown();
        qe::AdvertService::SetCurrent(nullptr);
    }
    qx::RemoteConfiguration& config() { return server->remoteConfiguration; }
    qx::MonetizationManagerImpl& ads() { return *MonetizationManager::instance(); }
    // Real seconds pass in frames of 0.5 s.
    void Wait(float seconds) { Advance(static_cast<int>(seconds / 0.5f), 0.5f); }
    // End-of-level post-rolls are held back until these three levels have scores, so tests that
    // expect one call this first.
    void CompleteTutorial() {
        for (auto id : {"intro01", "forest01", "forest02"})
            manager().playerData.bestScores[id] = qx::PlayerState::Score(1, true, 1, 1, true, false, false);
    }
    // Shows a rewarded advert and watches it to the end; returns the result.
    std::optional<bool> Watch(const char* placement, bool skip = false) {
        // Stays empty if the callback never ran, which sets "no answer" apart from "answered
        // false". The callback writes to this local by reference, so the advert has to end within
        // the waits below.
        std::optional<bool> result;
        MonetizationManager::Show(placement, [&](bool ok) { result = ok; });
        if (skip) {
            // 3.5 s is 7 frames of 0.5 s, late enough for Skip to be accepted; after 2 s it is
            // still refused, as ShowingAnswersEveryCaller checks.
            Wait(3.5f);
            if (house->showing()) house->showing()->Skip();
        } else {
            Wait(6);
        }
        Advance(1);
        return result;
    }
    qx::HouseAdvertService* house = nullptr;
    TestServer* server = nullptr;
};

TEST_F(MonetizationManagerTest, PacingOfPostRolls) {
    MonetizationManager::Initialize();
    // A frequency of 0 turns post-rolls off altogether rather than allowing them without a pause:
    // even 200 s of waiting does not help.
    config().adFrequency = 0;
    config().duelAds = true;
    CompleteTutorial();
    Wait(200);
    EXPECT_FALSE(MonetizationManager::Pace(MonetizationManager::PlacementEndOfLevelPostRoll));
    EXPECT_FALSE(MonetizationManager::Pace(MonetizationManager::PlacementDuelsPostRoll));

    config().adFrequency = 120;
    EXPECT_TRUE(MonetizationManager::Pace(MonetizationManager::PlacementDuelsPostRoll));
    EXPECT_TRUE(MonetizationManager::Pace(MonetizationManager::PlacementEndOfLevelPostRoll));
    manager().playerData.bestScores.clear();  // tutorials not completed
    EXPECT_FALSE(MonetizationManager::Pace(MonetizationManager::PlacementEndOfLevelPostRoll));
    CompleteTutorial();
    ASSERT_EQ(Watch(MonetizationManager::PlacementEndOfLevelPostRoll), true);
    // 100 s is short of the 120 s frequency, so pacing refuses; the 30 s below bring it to 130 s
    // and it agrees.
    Wait(100);
    EXPECT_FALSE(MonetizationManager::Pace(MonetizationManager::PlacementEndOfLevelPostRoll));
    Wait(30);
    EXPECT_TRUE(MonetizationManager::Pace(MonetizationManager::PlacementEndOfLevelPostRoll));
}

TEST_F(MonetizationManagerTest, WatchedAdvertsEarnASkippedPostRoll) {
    MonetizationManager::Initialize();
    config().adFrequency = 10;
    CompleteTutorial();
    EXPECT_EQ(Watch(MonetizationManager::PlacementRefuelDeferred), true);
    EXPECT_EQ(ads().adCount, 0);  // the counter is off
    config().adCounter = true;
    EXPECT_EQ(Watch(MonetizationManager::PlacementRefuelDeferred), true);
    EXPECT_EQ(Watch(MonetizationManager::PlacementRefuelDeferred, true), false);  // skipped: no credit
    EXPECT_EQ(ads().adCount, 1);
    // 20 s is well past the frequency of 10 s, so the refusal that follows can only come from the
    // earned credit. That call to Pace spends the credit, taking adCount from 1 to 0, which means
    // Pace changes state and is not a mere query.
    Wait(20);
    EXPECT_FALSE(MonetizationManager::Pace(MonetizationManager::PlacementEndOfLevelPostRoll));
    EXPECT_EQ(ads().adCount, 0);
    EXPECT_LT(ads().TimeSinceLastImpression(), 1.0f);  // the skip restarts the clock
    Wait(11);
    EXPECT_TRUE(MonetizationManager::Pace(MonetizationManager::PlacementEndOfLevelPostRoll));
}

TEST_F(MonetizationManagerTest, ShowingAnswersEveryCaller) {
    // Before initialisation nothing is ready: the caller hears false at once.
    std::optional<bool> early;
    MonetizationManager::Show(MonetizationManager::PlacementFreeGift, [&](bool ok) { early = ok; });
    // No frame has run since Show, so the callback must have been called from inside it.
    EXPECT_EQ(early, false);
    EXPECT_EQ(MonetizationManager::GetState(MonetizationManager::PlacementFreeGift),
              MonetizationManager::PlacementState::Waiting);

    MonetizationManager::Initialize();
    EXPECT_TRUE(MonetizationManager::IsReady(MonetizationManager::PlacementFreeGift));
    std::optional<bool> result;
    MonetizationManager::Show(MonetizationManager::PlacementFreeGift, [&](bool ok) { result = ok; });
    EXPECT_FALSE(MonetizationManager::IsReady(MonetizationManager::PlacementFreeGift));  // one at a time
    Wait(2);
    EXPECT_FALSE(house->showing()->Skip());  // too early to skip
    // The game may be paused: the advert runs on real time.
    Advance(20, 0.0f, 0.5f);
    // 20 frames of 0 s game time and 0.5 s real time make 10 real seconds, enough for the advert
    // to end although the game clock stood still.
    EXPECT_EQ(result, true);
    EXPECT_EQ(MonetizationManager::GetState(MonetizationManager::PlacementFreeGift),
              MonetizationManager::PlacementState::Ready);

    config().disableAds = true;
    EXPECT_FALSE(MonetizationManager::IsSupported());
    EXPECT_FALSE(MonetizationManager::IsReady(MonetizationManager::PlacementFreeGift));
}

TEST_F(MonetizationManagerTest, TheCardOffersSkippingOnlyAfterAWhile) {
    MonetizationManager::Initialize();
    std::optional<bool> result;
    MonetizationManager::Show(MonetizationManager::PlacementRefuelDeferred, [&](bool ok) { result = ok; });
    Wait(1);
    qe::GameObject* skip = qe::FindGameObject("Skip");
    EXPECT_EQ(skip, nullptr);  // inactive
    // An injected key stays down until it is released, so press and release each get a frame.
    // About one second in, Escape must not end the advert.
    qe::Input::InjectKey("escape", true);
    Advance(1);
    qe::Input::InjectKey("escape", false);
    Advance(1);
    EXPECT_FALSE(result.has_value());
    Wait(2.5f);
    EXPECT_NE(qe::FindGameObject("Skip"), nullptr);
    qe::Input::InjectKey("escape", true);
    Advance(1);
    qe::Input::InjectKey("escape", false);
    Advance(1);
    EXPECT_EQ(result, false);
}

TEST_F(MonetizationManagerTest, WithoutAnAdvertServiceNothingShows) {
    qe::AdvertService::SetCurrent(nullptr);
    MonetizationManager::Initialize();
    EXPECT_FALSE(MonetizationManager::IsSupported());
    // NotAvailable is a different answer from the Waiting that a manager gives before Initialize.
    EXPECT_EQ(MonetizationManager::GetState(MonetizationManager::PlacementFreeGift),
              MonetizationManager::PlacementState::NotAvailable);
    std::optional<bool> result;
    MonetizationManager::Show(MonetizationManager::PlacementFreeGift, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
}

}  // namespace
}  // namespace qxtest
