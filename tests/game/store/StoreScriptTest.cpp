// The store overlay: the gem shortfall line, the purchase that opened it and
// is tried again on closing, and the free-gift card with its waiting time.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/localization/TimeFormat.h"
#include "game/store/FreeGiftPanel.h"
#include "game/store/StoreScript.h"
#include "game/store/StoreTestFixture.h"

namespace qxtest {
namespace {

using qx::GameManager;
using qx::StoreScript;

class StoreScriptTest : public StoreTestFixture {
protected:
    // Closes the store and lets its window animate away.
    void CloseStore() {
        ASSERT_NE(StoreScript::Current(), nullptr);
        StoreScript::Current()->Close();
        Advance(20);
    }
    static bool NeedShown(StoreScript* store) { return store->needText && store->needText->gameObject()->activeSelf(); }
};

TEST_F(StoreScriptTest, ShortfallLineNamesTheMissingGems) {
    struct Case {
        int32_t price, owned;
        std::optional<std::string> line;
    };
    for (const Case& c : {Case{20, 12, "YOU NEED: 8"}, Case{20, 20, std::nullopt}, Case{20, 31, std::nullopt},
                          Case{1, 0, "YOU NEED: 1"}, Case{0, 0, std::nullopt}}) {
        GameManager::SetGems(c.owned);
        StoreScript* store = StoreScript::Open(c.price, "forest", "hovercraft", "vehicle", nullptr);
        Advance(2);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(NeedShown(store), c.line.has_value()) << c.price << " " << c.owned;
        if (c.line) {
            EXPECT_EQ(store->needText->text, *c.line);
        }
        CloseStore();
        EXPECT_EQ(StoreScript::Current(), nullptr);
    }
}

TEST_F(StoreScriptTest, WaitingPurchaseIsTriedOnceMoreOnClosing) {
    // A vehicle for 20 gems with 12 owned.
    GameManager::SetGems(12);
    int tries = 0;
    bool bought = false;
    auto buy = [&](std::optional<std::string>) {
        ++tries;
        if (!GameManager::SpendGems(20, true)) return false;
        bought = true;
        return true;
    };
    StoreScript::Try(20, "forest", "hovercraft", "vehicle", buy);
    Advance(2);
    EXPECT_EQ(tries, 1);
    ASSERT_NE(StoreScript::Current(), nullptr);
    EXPECT_EQ(StoreScript::Current()->needText->text, "YOU NEED: 8");

    // A free gift of 5 claimed meanwhile is not enough: 17 gems, nothing bought.
    GiftIn(0);
    Advance(2);
    StoreScript::Current()->ShowFreeGiftPanel();
    Advance(2);
    EXPECT_EQ(GameManager::gems(), 17);
    CloseStore();
    EXPECT_EQ(tries, 2);
    EXPECT_FALSE(bought);
    EXPECT_EQ(GameManager::gems(), 17);

    // Tried again with 8 more gems: bought on closing, once.
    StoreScript::Try(20, "forest", "hovercraft", "vehicle", buy);
    Advance(2);
    GameManager::AddGems(8, true);
    Advance(2);
    CloseStore();
    EXPECT_EQ(tries, 4);
    EXPECT_TRUE(bought);
    EXPECT_EQ(GameManager::gems(), 5);
    Advance(10);
    EXPECT_EQ(tries, 4) << "a closed store calls nobody again";

    // With enough gems the store never opens.
    GameManager::SetGems(50);
    StoreScript::Try(20, "", "", "vehicle", buy);
    EXPECT_EQ(tries, 5);
    EXPECT_EQ(StoreScript::Current(), nullptr);
}

TEST_F(StoreScriptTest, OpeningFromTheMenuDropsTheWaitingPurchase) {
    GameManager::SetGems(0);
    int calls = 0;
    StoreScript::Open(10, "", "", "vehicle", [&](bool, std::optional<std::string>) { ++calls; });
    Advance(2);
    StoreScript* store = StoreScript::Open(0, "", "", "store", nullptr);
    Advance(2);
    EXPECT_FALSE(NeedShown(store));
    EXPECT_FALSE(store->hasCallback());
    CloseStore();
    EXPECT_EQ(calls, 0);
}

TEST_F(StoreScriptTest, FreeGiftCardFollowsTheWaitingTime) {
    GameManager::SetGems(0);
    // A new profile: no gift yet, no card.
    GameManager::SetLastFreeGiftTimestamp(-1);
    StoreScript* store = StoreScript::Open(0, "", "", "store", nullptr);
    Advance(2);
    ASSERT_NE(store->freeGiftCardObject(), nullptr);
    EXPECT_FALSE(store->freeGiftCardObject()->activeSelf());
    EXPECT_TRUE(store->emptyText->activeSelf());

    // 3725 s to wait: hours and minutes, no claim tag, the card does nothing.
    GiftIn(3725);
    GameManager::StateChanged();
    Advance(2);
    qe::GameObject* card = store->freeGiftCardObject();
    ASSERT_TRUE(card && card->activeSelf());
    EXPECT_FALSE(store->emptyText->activeSelf());
    EXPECT_EQ(store->freeGiftWaitTimeText()->text, qx::TimeFormat::formatTime(3725));
    EXPECT_EQ(store->freeGiftWaitTimeText()->text, "1h 02m");
    EXPECT_FALSE(store->freeGiftClaimTag()->activeSelf());
    Click(card->GetComponent<qe::Button>());
    Advance(2);
    EXPECT_EQ(qx::FreeGiftPanel::Current(), nullptr);

    // The time counts down on its own; at 0 the claim tag shows and the card opens the gift.
    now += 3725 - 59;
    Advance(15);
    EXPECT_EQ(store->freeGiftWaitTimeText()->text, "59s");
    now += 59;
    Advance(15);
    EXPECT_FALSE(store->freeGiftWaitTimeText()->gameObject()->activeSelf());
    EXPECT_TRUE(store->freeGiftClaimTag()->activeSelf());
    Click(store->freeGiftCardObject()->GetComponent<qe::Button>());
    Advance(2);
    ASSERT_NE(qx::FreeGiftPanel::Current(), nullptr);
    EXPECT_EQ(GameManager::gems(), 5);
    EXPECT_EQ(GameManager::lastFreeGiftTimestamp(), now);
    // The claim rebuilt the card with the full interval to wait.
    ASSERT_NE(store->freeGiftCardObject(), nullptr);
    EXPECT_EQ(store->freeGiftWaitTimeText()->text, qx::TimeFormat::formatTime(14400));
    EXPECT_FALSE(store->freeGiftClaimTag()->activeSelf());
}

TEST_F(StoreScriptTest, FreeGiftDoubledByAnAdvertWatchedToTheEnd) {
    GameManager::SetGems(3);
    ads->ReadyAll({qx::MonetizationManager::PlacementFreeGift});
    GiftIn(0);
    qx::FreeGiftPanel* panel = qx::FreeGiftPanel::Show(nullptr);
    Advance(2);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GameManager::gems(), 3 + 5) << "showing the panel claims the gift";
    EXPECT_EQ(panel->jamsText->text, "5");
    EXPECT_EQ(qx::FreeGiftPanel::Show(nullptr), panel) << "a second tap opens no second gift";
    EXPECT_EQ(GameManager::gems(), 8);

    // Skipped: not doubled, the button may be tried again.
    qe::Button* doubleButton = panel->doubleButton->button.get();
    Click(doubleButton);
    ASSERT_EQ(ads->shown.size(), 1u);
    ads->Finish(qe::AdvertResult::Skipped);
    Advance(2);
    EXPECT_EQ(GameManager::gems(), 8);
    EXPECT_EQ(panel->jamsText->text, "5");
    EXPECT_TRUE(doubleButton->gameObject()->activeSelf());
    EXPECT_TRUE(doubleButton->interactable);

    // Watched to the end: 10 in all.
    Click(doubleButton);
    ads->Finish(qe::AdvertResult::Finished);
    Advance(2);
    EXPECT_EQ(GameManager::gems(), 3 + 10);
    EXPECT_EQ(panel->jamsText->text, "10");
    EXPECT_FALSE(doubleButton->gameObject()->activeSelf());
}

TEST_F(StoreScriptTest, NoGiftBeforeItsTime) {
    GameManager::SetGems(0);
    for (int64_t wait : {int64_t{-1}, int64_t{1}, int64_t{14400}}) {
        if (wait < 0) GameManager::SetLastFreeGiftTimestamp(-1);
        else GiftIn(wait);
        EXPECT_EQ(qx::FreeGiftPanel::Show(nullptr), nullptr) << wait;
    }
    EXPECT_EQ(GameManager::gems(), 0);
}

TEST_F(StoreScriptTest, BackLeavesTheStore) {
    int calls = 0;
    StoreScript::Open(5, "", "", "refuel", [&](bool success, std::optional<std::string> transaction) {
        ++calls;
        EXPECT_FALSE(success);
        EXPECT_FALSE(transaction);
    });
    Advance(2);
    qe::EventSystem::current()->InjectKey("escape", true);
    qe::EventSystem::current()->InjectKey("escape", false);
    Advance(20);
    EXPECT_EQ(StoreScript::Current(), nullptr);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace qxtest
