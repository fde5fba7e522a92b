/*
 * Shows the daily reward calendar and pays out today's reward. Open refuses when nothing is
 * pending or today is already collected, and otherwise builds the window while inactive;
 * activating it runs OnEnable, which takes the pending reward from ServerManager, makes the cards
 * and reports the day as consumed. Collect plays today's card, whose callback closes the window,
 * records the day in PlayerPrefs and gives the items. A single live reference keeps a second panel
 * from opening.
 */
#include "game/store/DailyRewardsPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioManager.h"
#include "game/core/DateTimeExtenstions.h"
#include "game/core/GameManager.h"
#include "game/hud/HudText.h"
#include "game/online/ServerManager.h"
#include "game/store/OverlayWindow.h"
#include "game/store/StoreUi.h"
#include "game/ui/UiBuilder.h"

namespace qx {

QE_REGISTER_COMPONENT(DailyRewardsPanel);

namespace {
// A function-local static is created on first use, so it does not depend on initialization order.
// OnEnable sets it and OnDisable clears it.
qe::Ref<DailyRewardsPanel>& LiveDaily() {
    static qe::Ref<DailyRewardsPanel> live;
    return live;
}
}  // namespace

DailyRewardsPanel* DailyRewardsPanel::Current() { return LiveDaily().get(); }

// Whole UTC days since the Unix epoch, rounded down. Plain division rounds toward zero, which
// would put -1 into day 0; here it gives (-1 - 86399) / 86400 = -1, while 86399 gives 0 and 86400
// gives 1.
int64_t DailyRewardsPanel::Today() {
    int64_t now = DateTimeExtenstions::GetUnixTimestamp(qe::WallClock::UtcNow());
    return now >= 0 ? now / 86400 : (now - 86399) / 86400;
}

bool DailyRewardsPanel::CollectedToday() {
    return qe::PlayerPrefs::GetString(CollectedDayKey) == std::to_string(Today());
}

DailyRewardsPanel* DailyRewardsPanel::Open(qe::GameObject* parent) {
    if (LiveDaily()) return LiveDaily().get();
    if (!ServerManager::HasDailyReward()) return nullptr;
    if (CollectedToday()) {
        // Offered twice on one day (a repeated answer): drop it.
        qe::Log::Info("DailyRewardsPanel: today's reward has already been collected");
        // Called only to take the pending reward off ServerManager; the result is dropped on
        // purpose.
        ServerManager::GetDailyReward();
        return nullptr;
    }
    qe::GameObject* window = StoreUi::Overlay(parent, "DailyRewards", {1160, 600}, 55);
    // The window must be inactive before the component is added: OnEnable fills the holders and
    // sets the button, and those exist only after Build.
    window->SetActive(false);
    auto* panel = window->AddComponent<DailyRewardsPanel>();
    panel->Build();
    window->SetActive(true);
    return panel;
}

void DailyRewardsPanel::Build() {
    qe::GameObject* window = gameObject();
    StoreUi::Label(window, "Title", HudText::GetUpper("dailyReward.title", "Daily reward"), {0.5f, 1}, {0.5f, 0.5f},
                   {0, -50}, {900, 60}, 42, qe::TextAlign::MiddleCenter, StoreUi::Accent);
    StoreUi::Label(window, "Subtitle", HudText::Get("dailyReward.subtitle", "Come back every day for a bigger reward"),
                   {0.5f, 1}, {0.5f, 0.5f}, {0, -96}, {900, 34}, 24, qe::TextAlign::MiddleCenter, StoreUi::Muted,
                   false);
    // Six small days in two rows on the left, the big last day on the right.
    auto* small = StoreUi::Rect(window, "SmallCards", {0, 0.5f}, {0, 0.5f}, {40, -4}, {790, 380});
    auto* grid = small->gameObject()->AddComponent<qe::HorizontalLayoutGroup>();
    grid->spacing = 14;
    grid->childAlignment = qe::TextAlign::MiddleCenter;
    smallCardsHolder = small->gameObject();
    auto* large = StoreUi::Rect(window, "LargeCard", {1, 0.5f}, {1, 0.5f}, {-40, -4}, {280, 380});
    largeCardHolder = large->gameObject();
    collectButton = StoreUi::Button(window, "Collect", HudText::GetUpper("dailyReward.collect", "Collect"),
                                    {0.5f, 0}, {0.5f, 0.5f}, {0, 20}, {300, 76}, StoreUi::Green, 32);
    // The handlers hold a Ref rather than this, so a click or Back after the panel is gone does
    // nothing.
    qe::Ref<DailyRewardsPanel> self(this);
    collectButton->onClick.AddListener([self] {
        if (self) self->Collect();
    });
    // Used without a null check: this relies on StoreUi::Overlay having put an OverlayWindow on
    // the window.
    auto* overlay = GetComponent<OverlayWindow>();
    overlay->defaultFocus = collectButton->gameObject();
    // Back leaves the calendar; the reward was taken and is not collected then.
    overlay->onBack = [self] {
        if (self) StoreUi::CloseOverlay(self->gameObject());
    };
}

void DailyRewardsPanel::OnEnable() {
    LiveDaily() = this;
    // The reward can be taken only once, so enabling the panel again keeps the cards it has.
    if (dailyReward) return;  // shown once per panel
    // 1. Take the pending reward and clear the containers.
    dailyReward = ServerManager::GetDailyReward();
    // Removal has to be immediate, because the loop ends on childCount; a deferred destroy would
    // leave the count unchanged and the loop running.
    for (qe::GameObject* holder : {smallCardsHolder.get(), largeCardHolder.get()})
        if (holder)
            while (holder->transform()->childCount() > 0)
                qe::DestroyImmediate(holder->transform()->GetChild(0)->gameObject());
    today = nullptr;
    // With no reward the window stays open without cards, and the button cannot be pressed.
    if (!dailyReward) {
        if (collectButton) collectButton->interactable = false;
        return;
    }
    // 2. The cards: all but the last small, the last one large.
    const int32_t n = static_cast<int32_t>(dailyReward->cards.size());
    // Days count from 1 and the vector from 0, hence d - 1. With 7 cards, days 1 to 6 go to the
    // small holder and day 7 to the large one; a single card counts as the last and is large.
    for (int32_t d = 1; d <= n; ++d) {
        bool last = d == n;
        DailyRewardCard* card = DailyRewardCard::Instantiate(
            dailyReward->cards[static_cast<size_t>(d - 1)], d, dailyReward->day,
            last ? DailyRewardCard::Large : DailyRewardCard::Small, last ? largeCardHolder.get() : smallCardsHolder.get());
        // Stays null when today's card has no template or the day lies outside 1 to n; the button
        // is then disabled below.
        if (d == dailyReward->day) today = card;
    }
    if (collectButton) collectButton->interactable = static_cast<bool>(today);
    // 3. The day counts as consumed at once.
    ServerManager::ConsumeDailyReward(dailyReward->day);
}

void DailyRewardsPanel::OnDisable() {
    // Clears the reference only if it still points here, so a panel that was replaced does not
    // unregister its successor.
    if (LiveDaily().get() == this) LiveDaily() = nullptr;
}

void DailyRewardsPanel::Collect() {
    // The flag is never reset, so a panel collects at most once, even if Collect is called again
    // during the animation.
    if (collecting_ || !dailyReward || !today) return;
    collecting_ = true;
    AudioManager::PlayClick();
    if (collectButton) collectButton->interactable = false;
    // Copied because the callback needs the items after the panel may be gone.
    std::vector<DailyReward::Item> items = dailyReward->reward;
    qe::Ref<DailyRewardsPanel> self(this);
    // The callback normally runs when the animation ends, after the rewards overlay below has
    // opened. If the card has nothing to play, it runs inside this call, before that overlay
    // opens.
    today->Collect([self, items] {
        if (self) StoreUi::CloseOverlay(self->gameObject());
        // The same day is never paid twice, whatever the server sends.
        if (DailyRewardsPanel::CollectedToday()) return;
        // The day is saved before the items are given, so an interruption between the two cannot
        // lead to a second payout.
        qe::PlayerPrefs::SetString(CollectedDayKey, std::to_string(Today()));
        qe::PlayerPrefs::Save();
        std::vector<GameManagerImpl::Item> give;
        // Initialized by position, so the order type, amount, identifier must match the members of
        // GameManagerImpl::Item.
        for (auto& item : items) give.push_back({item.type, item.amount, item.identifier});
        GameManager::AddItems(give);
    });
    // The overlay of what was received outlives this panel.
    rewardsPanel = RewardsPanel::Open(items, nullptr);
}

}  // namespace qx
