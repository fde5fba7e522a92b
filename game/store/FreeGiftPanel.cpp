/*
 * Builds the gift dialog, claims the gift when the panel is enabled and offers to double it. Show
 * wires everything while the content is inactive; activating it leads through OnEnable to Claim.
 * The advert button reports back to OnAdShown, which adds the second half. A static reference, set
 * on enable and cleared on disable, keeps the dialog single.
 */
#include "game/store/FreeGiftPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/hud/HudText.h"
#include "game/monetization/MonetizationManager.h"
#include "game/online/ServerManager.h"
#include "game/store/StoreUi.h"

namespace qx {

QE_REGISTER_COMPONENT(FreeGiftPanel);

namespace {
qe::Ref<FreeGiftPanel>& LiveFreeGift() {
    static qe::Ref<FreeGiftPanel> live;
    return live;
}
}  // namespace

FreeGiftPanel* FreeGiftPanel::Current() { return LiveFreeGift().get(); }

FreeGiftPanel* FreeGiftPanel::Show(qe::GameObject* parent) {
    // One gift at a time: a second tap while it shows, or a gift that cannot
    // be claimed now, opens nothing.
    if (LiveFreeGift()) return LiveFreeGift().get();
    if (GameManager::freeGiftWaitTime() != 0) return nullptr;
    qe::Button* ok = nullptr;
    qe::GameObject* content =
        StoreUi::Modal(parent, "FreeGift", HudText::GetUpper("freeGift.title", "Free gift"), {640, 460}, &ok);
    content->SetActive(false);  // wired before it is shown
    auto* panel = content->AddComponent<FreeGiftPanel>();
    StoreUi::Label(content, "Text", HudText::Get("freeGift.received", "You received"), {0.5f, 1}, {0.5f, 1},
                   {0, 0}, {560, 40}, 26, qe::TextAlign::MiddleCenter, StoreUi::Muted, false);
    StoreUi::Icon(content, "Gem", "hud:gem", {0.5f, 0.5f}, {-70, 40}, 84, StoreUi::Gem);
    panel->jamsText = StoreUi::Label(content, "Gems", "", {0.5f, 0.5f}, {0, 0.5f}, {-16, 40}, {200, 90}, 72,
                                     qe::TextAlign::MiddleLeft, StoreUi::White);
    // Double it with an advert.
    auto* doubleButton = StoreUi::Button(content, "Double", HudText::GetUpper("freeGift.double", "Double it"),
                                         {0.5f, 0}, {0.5f, 0}, {0, 0}, {340, 68}, StoreUi::Blue, 26);
    StoreUi::Icon(doubleButton->gameObject(), "Play", "hud:arrow", {0, 0.5f}, {36, 0}, 30, StoreUi::White);
    auto* watch = doubleButton->gameObject()->AddComponent<WatchAdButton>();
    watch->placement = MonetizationManager::PlacementFreeGift;
    watch->button = doubleButton;
    // The listeners test a Ref when they run, since a plain pointer could dangle once the dialog
    // is destroyed.
    qe::Ref<WatchAdButton> watchRef(watch);
    doubleButton->onClick.AddListener([watchRef] {
        if (watchRef) watchRef->OnClick();
    });
    qe::Ref<FreeGiftPanel> self(panel);
    watch->onAdShown.AddListener([self](bool completed) {
        if (self) self->OnAdShown(completed);
    });
    panel->doubleButton = watch;
    // Comes last, because Claim writes to `jamsText` and resets `doubleButton`.
    content->SetActive(true);
    (void)ok;
    return panel;
}

void FreeGiftPanel::OnEnable() {
    LiveFreeGift() = this;
    if (!claimed_) Claim();
}

void FreeGiftPanel::OnDisable() {
    // A different panel may be registered by now, and its entry must stay.
    if (LiveFreeGift().get() == this) LiveFreeGift() = nullptr;
}

// Runs once per panel: `claimed_` stops a later enable from claiming again. The amount is kept in
// `gems`, so the doubling uses the same figure even if the configuration changes meanwhile.
void FreeGiftPanel::Claim() {
    claimed_ = true;
    if (doubleButton) doubleButton->Reset();
    gems = ServerManager::RemoteConfiguration().freeGift;
    if (jamsText) jamsText->text = std::to_string(gems);
    GameManager::ConsumeFreeGift(gems);
    ServerManager::UpdateState("free-gift", gems, 0);
}

// An advert left early only resets the button for another try. With a gift of 5, a completed one
// changes the label to 10 but adds just 5, as Claim has dealt with the first 5.
void FreeGiftPanel::OnAdShown(bool completed) {
    if (!completed) {
        if (doubleButton) doubleButton->Reset();
        return;
    }
    if (doubleButton) doubleButton->Hide();
    if (jamsText) jamsText->text = std::to_string(2 * gems);
    GameManager::AddGems(gems, true);
    ServerManager::UpdateState("rewarded-ad", gems, 0);
}

}  // namespace qx
