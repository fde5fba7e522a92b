/*
 * Exercises the button that offers an advert for a reward, against a fake advert service whose
 * placement states the tests set by hand. SetUp builds the button, its bubble and a small animator
 * on an inactive object, and each test activates it once the state it wants is in place. From
 * there the state shows up in three places: whether the button is interactable, whether the bubble
 * is active and which animator state runs. Outcomes of clicks arrive through onAdShown and are
 * collected in results.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/platform/AdvertService.h"
#include "game/monetization/MonetizationManager.h"
#include "game/monetization/WatchAdButton.h"
#include "support/EngineFixture.h"
#include "support/HudAdverts.h"

namespace qxtest {
namespace {

using qe::AdvertPlacementState;

class WatchAdButtonTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto service = std::make_unique<HudAdverts>();
        // Kept before the move so that tests can still set states and finish adverts. A test that
        // installs another service must point ads at the new one before it calls SetState.
        ads = service.get();
        qe::AdvertService::SetCurrent(std::move(service));
        qx::MonetizationManager::Initialize();

        auto* go = qe::GameObject::Create("DoubleEarnings");
        // Inactive while it is put together: enabling the component makes it check the placement
        // at once, and by then its placement, button, bubble and animator must be assigned.
        go->SetActive(false);
        button = go->AddComponent<qe::Button>();
        bubble = qe::GameObject::Create("Bubble");
        bubble->transform()->SetParent(go->transform(), false);
        animator = go->AddComponent<qe::Animator>();
        // Each trigger leads from any state to one of its own, so the name of the current state
        // tells which trigger was fired last. The idle state is where the animator stands before
        // the first.
        animator->SetController(qe::AnimatorController::FromJson(R"({
          "parameters": [{"name": "Ready", "type": "Trigger"}, {"name": "Waiting", "type": "Trigger"},
                         {"name": "NotAvailable", "type": "Trigger"}],
          "states": [{"name": "idle", "length": 1, "loop": true}, {"name": "ready", "length": 1, "loop": true},
                     {"name": "waiting", "length": 1, "loop": true}, {"name": "none", "length": 1, "loop": true}],
          "transitions": [
            {"from": "*", "to": "ready", "conditions": [{"parameter": "Ready", "mode": "If"}]},
            {"from": "*", "to": "waiting", "conditions": [{"parameter": "Waiting", "mode": "If"}]},
            {"from": "*", "to": "none", "conditions": [{"parameter": "NotAvailable", "mode": "If"}]}]})"));
        watch = go->AddComponent<qx::WatchAdButton>();
        watch->placement = qx::MonetizationManager::PlacementDoubleEarnings;
        watch->button = button;
        watch->bubble = bubble;
        watch->statusAnimator = animator;
        watch->onAdShown.AddListener([this](bool watched) { results.push_back(watched); });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        qe::AdvertService::SetCurrent(nullptr);
    }
    void SetState(AdvertPlacementState s) { ads->states[qx::MonetizationManager::PlacementDoubleEarnings] = s; }

    HudAdverts* ads = nullptr;
    qe::Button* button = nullptr;
    qe::GameObject* bubble = nullptr;
    qe::Animator* animator = nullptr;
    qx::WatchAdButton* watch = nullptr;
    std::vector<bool> results;
};

TEST_F(WatchAdButtonTest, FollowsThePlacementState) {
    struct Case {
        AdvertPlacementState state;
        bool clickable;
        const char* animatorState;
    };
    // Ready comes first and last, so the final case also proves that the button recovers after it
    // was disabled and its bubble hidden.
    for (const Case& c : {Case{AdvertPlacementState::Ready, true, "ready"},
                          Case{AdvertPlacementState::Waiting, false, "waiting"},
                          Case{AdvertPlacementState::NoFill, false, "none"},
                          Case{AdvertPlacementState::Ready, true, "ready"}}) {
        SetState(c.state);
        watch->gameObject()->SetActive(false);
        watch->gameObject()->SetActive(true);  // enabling checks at once
        // The animator needs a frame to take the transition for the trigger it was given.
        Advance(1);
        EXPECT_EQ(button->interactable, c.clickable) << c.animatorState;
        EXPECT_EQ(bubble->activeSelf(), c.clickable) << c.animatorState;
        EXPECT_EQ(animator->currentStateName(), c.animatorState);
    }
}

TEST_F(WatchAdButtonTest, PicksUpAStateChangeWithinTwelveFrames) {
    SetState(AdvertPlacementState::Waiting);
    watch->gameObject()->SetActive(true);
    // No frame has run since activation, so this relies on the check made on enabling. The change
    // to Ready below is then found without enabling again, by the component's own repeated check.
    ASSERT_FALSE(button->interactable);
    SetState(AdvertPlacementState::Ready);
    EXPECT_TRUE(AdvanceUntil([&] { return button->interactable; }, 12));
}

TEST_F(WatchAdButtonTest, HidesWhenAdvertsAreUnsupportedAndResetShowsItAgain) {
    qe::AdvertService::SetCurrent(nullptr);  // the default provider supports nothing
    // SetUp has already initialised the manager with a working service, so removing the service is
    // not enough here and the flag is cleared by hand.
    qx::MonetizationManager::instance()->supported = false;
    watch->gameObject()->SetActive(true);
    EXPECT_FALSE(watch->gameObject()->activeSelf());

    auto service = std::make_unique<HudAdverts>();
    ads = service.get();
    qe::AdvertService::SetCurrent(std::move(service));
    SetState(AdvertPlacementState::Ready);
    // The button has hidden its own object by now, so Reset has to work on an inactive one. No
    // frame runs afterwards: both checks see what Reset did directly.
    watch->Reset();
    EXPECT_TRUE(watch->gameObject()->activeSelf());
    EXPECT_TRUE(button->interactable);
}

TEST_F(WatchAdButtonTest, ClickShowsTheAdvertAndReportsItsOutcome) {
    SetState(AdvertPlacementState::Ready);
    watch->gameObject()->SetActive(true);
    watch->OnClick();
    ASSERT_EQ(ads->shown.size(), 1u);
    EXPECT_EQ(ads->shown[0], qx::MonetizationManager::PlacementDoubleEarnings);
    EXPECT_FALSE(button->interactable) << "no second click while the advert runs";
    ads->Finish(qe::AdvertResult::Skipped);
    // OnClick is called directly, past the interactable flag. The skipped advert reported false,
    // and this second one, watched to the end, adds true.
    watch->OnClick();
    ads->Finish(qe::AdvertResult::Finished);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(WatchAdButtonTest, ClickWithoutAReadyAdvertReportsNotWatched) {
    SetState(AdvertPlacementState::Ready);
    watch->gameObject()->SetActive(true);
    // The advert is lost after the button was enabled as Ready, with no frame in between. OnClick
    // must therefore ask for the state again, and it reports false instead of showing anything.
    SetState(AdvertPlacementState::Waiting);
    watch->OnClick();
    EXPECT_TRUE(ads->shown.empty());
    EXPECT_EQ(results, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace qxtest
