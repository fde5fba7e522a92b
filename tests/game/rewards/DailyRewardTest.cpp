// The daily-reward calendar, the overlay of what was received and the coin
// doubler panel, over the shipped card templates.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/store/CoinDoublerPanel.h"
#include "game/store/DailyRewardCard.h"
#include "game/store/DailyRewardsPanel.h"
#include "game/store/RewardsPanel.h"
#include "game/store/StoreTestFixture.h"

namespace qxtest {
namespace {

using qx::DailyReward;
using qx::DailyRewardsPanel;
using qx::GameManager;

// Plays the server's part by writing offers straight into the server component, then drives the
// panels frame by frame. Time comes from the fixture's clock, now, which a test moves by hand to
// reach a later hour or day.
class DailyRewardTest : public StoreTestFixture {
protected:
    // A calendar of `cards` days (the last one large) with today = `day`.
    void Offer(int32_t day, std::vector<DailyReward::Item> reward, int cards = 7) {
        DailyReward r;
        r.day = day;
        // Card i shows 100 x (i + 1), so seven cards give coins from 100 to 600 and gems at 700.
        // These are just the calendar's labels; what gets paid is the separate reward list.
        for (int i = 0; i < cards; ++i) r.cards.push_back({i + 1 == cards ? "gems" : "coins", 100 * (i + 1)});
        r.reward = std::move(reward);
        // Replaces any offer still pending on the server.
        server->dailyReward = r;
    }
    static std::vector<qx::DailyRewardCard*> Cards(qe::GameObject* holder) {
        std::vector<qx::DailyRewardCard*> out;
        // An entry is null where a child has no card component, so a caller has to check it before
        // use.
        for (int i = 0; i < holder->transform()->childCount(); ++i)
            out.push_back(holder->transform()->GetChild(i)->gameObject()->GetComponent<qx::DailyRewardCard>());
        return out;
    }
    // Collects today's reward and waits for the card's animation and the calendar to close.
    void CollectAndSettle(DailyRewardsPanel* panel) {
        panel->Collect();
        // Ends as soon as the calendar is gone. The limit of 120 frames keeps a calendar that
        // stays open from hanging the test; the caller's checks then fail instead.
        for (int i = 0; i < 120 && DailyRewardsPanel::Current(); ++i) Advance(1);
    }
};

TEST_F(DailyRewardTest, CalendarMarksPastDaysAndHighlightsToday) {
    Offer(3, {{"coins", 500, ""}});
    DailyRewardsPanel* panel = DailyRewardsPanel::Open(nullptr);
    ASSERT_NE(panel, nullptr);
    Advance(2);
    EXPECT_FALSE(qx::ServerManager::HasDailyReward()) << "the offer is taken when the calendar opens";

    auto small = Cards(panel->gameObject()->transform()->Find("SmallCards")->gameObject());
    auto large = Cards(panel->gameObject()->transform()->Find("LargeCard")->gameObject());
    ASSERT_EQ(small.size(), 6u);
    ASSERT_EQ(large.size(), 1u);
    // Today is day 3, so days 1 and 2 are behind it and 4 to 6 ahead. With indexes starting at 0,
    // today's card is small[2].
    const char* expected[] = {"collected", "collected", "highlighted", "idle", "idle", "idle"};
    for (size_t i = 0; i < small.size(); ++i) {
        ASSERT_NE(small[i], nullptr);
        EXPECT_EQ(small[i]->animator->currentStateName(), expected[i]) << "day " << i + 1;
        EXPECT_EQ(small[i]->number->text, std::to_string(i + 1));
        EXPECT_EQ(small[i]->amount->text, std::to_string(100 * (i + 1)));
    }
    EXPECT_EQ(large[0]->animator->currentStateName(), "idle");
    EXPECT_EQ(large[0]->number->text, "7");
    EXPECT_EQ(panel->todayCard(), small[2]);
}

TEST_F(DailyRewardTest, UnknownCardKindUsesTheGiftTemplate) {
    DailyReward r;
    r.day = 1;
    r.cards = {{"no-such-kind", 5}, {"gift", 9}};
    for (auto* size : {qx::DailyRewardCard::Small, qx::DailyRewardCard::Large}) {
        auto* holder = qe::GameObject::Create("Holder");
        // The unknown kind falls back to the gift template in both sizes but keeps its own amount
        // of 5, not the 9 of the real gift entry.
        qx::DailyRewardCard* card = qx::DailyRewardCard::Instantiate(r.cards[0], 1, 1, size, holder);
        ASSERT_NE(card, nullptr) << size;
        EXPECT_EQ(card->gameObject()->name, "gift(Clone)");
        EXPECT_EQ(card->amount->text, "5");
    }
}

TEST_F(DailyRewardTest, CollectedOncePerDay) {
    GameManager::SetCoins(100);
    Offer(3, {{"coins", 500, ""}, {"gems", 2, ""}});
    DailyRewardsPanel* panel = DailyRewardsPanel::Open(nullptr);
    ASSERT_NE(panel, nullptr);
    Advance(2);
    CollectAndSettle(panel);
    EXPECT_EQ(DailyRewardsPanel::Current(), nullptr);
    // 100 coins at the start plus the 500 of the reward. The 300 printed on the card for day 3
    // plays no part.
    EXPECT_EQ(GameManager::coins(), 600);
    EXPECT_TRUE(DailyRewardsPanel::CollectedToday());
    // The calendar has closed, so the old pointer must not be used any more.
    panel = nullptr;

    // The same day offered again (later that day): nothing opens, nothing is paid.
    now += 3600 * 5;
    Offer(3, {{"coins", 500, ""}});
    EXPECT_EQ(DailyRewardsPanel::Open(nullptr), nullptr);
    EXPECT_FALSE(qx::ServerManager::HasDailyReward());
    EXPECT_EQ(GameManager::coins(), 600);

    // The next day it is collected again, and the marker survives a restart.
    now += 86400;
    Offer(4, {{"coins", 700, ""}});
    panel = DailyRewardsPanel::Open(nullptr);
    ASSERT_NE(panel, nullptr);
    Advance(2);
    CollectAndSettle(panel);
    EXPECT_EQ(GameManager::coins(), 1300);
    Restart();
    // The fixture's server pointer belongs to the time before the restart. A new server has to
    // take its place before Offer writes through it.
    server = qe::GameObject::Create("ServerManager")->AddComponent<qx::ServerManager>();
    Advance(1);
    Offer(4, {{"coins", 700, ""}});
    EXPECT_EQ(DailyRewardsPanel::Open(nullptr), nullptr);
    EXPECT_EQ(GameManager::coins(), 1300);
}

TEST_F(DailyRewardTest, LeavingBeforeCollectingGivesNothing) {
    GameManager::SetCoins(0);
    Offer(2, {{"coins", 500, ""}});
    ASSERT_NE(DailyRewardsPanel::Open(nullptr), nullptr);
    Advance(2);
    // Down and up make one complete key press, and the frames after it give the calendar time to
    // close.
    qe::EventSystem::current()->InjectKey("escape", true);
    qe::EventSystem::current()->InjectKey("escape", false);
    Advance(30);
    EXPECT_EQ(DailyRewardsPanel::Current(), nullptr);
    EXPECT_EQ(GameManager::coins(), 0);
    // Opening the calendar already took the offer, so leaving without collecting gives it up.
    EXPECT_FALSE(qx::ServerManager::HasDailyReward());
}

TEST_F(DailyRewardTest, NoOfferOrNoServerOpensNothing) {
    EXPECT_EQ(DailyRewardsPanel::Open(nullptr), nullptr);
    qe::Destroy(server->gameObject());
    // The server is gone once a frame has passed, so the second attempt comes after it.
    Advance(1);
    EXPECT_EQ(DailyRewardsPanel::Open(nullptr), nullptr);
}

TEST_F(DailyRewardTest, RewardsOverlayShowsTheFirstItemItKnows) {
    struct Case {
        std::vector<DailyReward::Item> items;
        const char* shown;  // the icon shown, or null for none
        const char* amount;
    };
    // Items are tried in order and the first known one is shown: ninja is passed over for the
    // coins, while gems listed before coins win. The santa style and the santaHat have an icon but
    // no amount. With nothing but unknown items, or none at all, icons and amount stay hidden.
    const Case cases[] = {
        {{{"style", 0, "ninja"}, {"coins", 500, ""}}, "Coins", "500"},
        {{{"gems", 12, ""}, {"coins", 500, ""}}, "Gems", "12"},
        {{{"style", 0, "santa"}}, "Santa", nullptr},
        {{{"headgear", 0, "santaHat"}, {"gems", 3, ""}}, "Hat", nullptr},
        {{{"headgear", 0, "crown"}, {"bonus", 1, ""}}, nullptr, nullptr},
        {{}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        qx::RewardsPanel* panel = qx::RewardsPanel::Open(c.items, nullptr);
        Advance(1);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->shown(), c.shown != nullptr);
        // Joins the names of all active icons, so a second icon left on fails the comparison just
        // as a wrong one does.
        std::string visible;
        for (auto* icon : {panel->coins.get(), panel->gems.get(), panel->santa.get(), panel->hat.get()})
            if (icon->activeSelf()) visible += icon->name;
        EXPECT_EQ(visible, c.shown ? c.shown : "");
        EXPECT_EQ(panel->amount->gameObject()->activeSelf(), c.amount != nullptr);
        if (c.amount) {
            EXPECT_EQ(panel->amount->text, c.amount);
        }
        panel->Hide();
        // Gives the hidden panel time to go away before the next case opens its own.
        Advance(20);
    }
}

TEST_F(DailyRewardTest, CoinDoublerPanelTellsWhetherItRuns) {
    // An end time of 0 lies in the past, so the doubler is off and the panel advertises it. The
    // later value, now + 3600, leaves one hour to run, which switches the texts and shows the
    // timer.
    GameManager::SetCoinDoublerValidTimestamp(0);
    qx::CoinDoublerPanel* off = qx::CoinDoublerPanel::Show(nullptr);
    Advance(1);
    EXPECT_FALSE(off->active());
    EXPECT_EQ(off->description->text, "Double the coins of every run");
    EXPECT_FALSE(off->coins->gameObject()->activeSelf());

    GameManager::SetCoinDoublerValidTimestamp(now + 3600);
    qx::CoinDoublerPanel* on = qx::CoinDoublerPanel::Show(nullptr);
    Advance(16);
    EXPECT_TRUE(on->active());
    EXPECT_EQ(on->description->text, "Keep earning double coins!");
    EXPECT_EQ(on->period->text, "Every purchase extends the doubler");
    EXPECT_TRUE(on->coins->gameObject()->activeSelf());
    EXPECT_TRUE(on->coins->coinDoublerTimer->activeSelf());
}

}  // namespace
}  // namespace qxtest
