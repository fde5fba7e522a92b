/*
 * Builds a dialog holding an icon for each kind of prize and shows the one that fits the reward.
 * Open creates the icons and the amount label, points the OK button and the back key at Hide, and
 * passes the items to Show. Show picks the prize, or closes the overlay if it knows none of them.
 * Hide and that failed case both leave through StoreUi::CloseOverlay.
 */
#include "game/store/RewardsPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioManager.h"
#include "game/hud/HudImages.h"
#include "game/hud/HudText.h"
#include "game/store/OverlayWindow.h"
#include "game/store/StoreUi.h"

namespace qx {

QE_REGISTER_COMPONENT(RewardsPanel);

RewardsPanel* RewardsPanel::Open(const std::vector<DailyReward::Item>& items, qe::GameObject* parent) {
    qe::Button* ok = nullptr;
    qe::GameObject* content =
        StoreUi::Modal(parent, "Rewards", HudText::GetUpper("rewards.title", "You received"), {620, 460}, &ok);
    // The panel sits on the window, not on its content, because OverlayWindow is there too and
    // CloseOverlay is given that object.
    qe::GameObject* window = content->transform()->parent()->gameObject();
    auto* panel = window->AddComponent<RewardsPanel>();
    // A soft ray burst behind the prize.
    StoreUi::Icon(content, "Glow", "hud:circle", {0.5f, 0.5f}, {0, 20}, 230, {1.0f, 0.85f, 0.35f, 0.18f});
    panel->coins = StoreUi::Icon(content, "Coins", "hud:coin", {0.5f, 0.5f}, {-80, 20}, 110, StoreUi::Gold);
    panel->gems = StoreUi::Icon(content, "Gems", "hud:gem", {0.5f, 0.5f}, {-80, 20}, 110, StoreUi::Gem);
    panel->hat = StoreUi::Icon(content, "Hat", "", {0.5f, 0.5f}, {0, 20}, 150, StoreUi::White);
    StoreUi::Picture(panel->hat->GetComponent<qe::Image>(), "Textures/Vehicles/hat_santaHat", {170, 150});
    panel->santa = StoreUi::Icon(content, "Santa", "", {0.5f, 0.5f}, {0, 20}, 150, StoreUi::White);
    StoreUi::Picture(panel->santa->GetComponent<qe::Image>(), "Textures/Driver/santa/head", {150, 150});
    panel->amount = StoreUi::Label(content, "Amount", "", {0.5f, 0.5f}, {0, 0.5f}, {-14, 20}, {260, 100}, 76,
                                   qe::TextAlign::MiddleLeft);
    qe::Ref<RewardsPanel> self(panel);
    // Existing listeners are dropped so that OK goes only through Hide, which also resets
    // `shown_`.
    ok->onClick.RemoveAllListeners();
    ok->onClick.AddListener([self] {
        if (self) self->Hide();
    });
    window->GetComponent<OverlayWindow>()->onBack = [self] {
        if (self) self->Hide();
    };
    // No parent is passed, as Modal has already placed the overlay.
    panel->Show(items, nullptr);
    return panel;
}

void RewardsPanel::Show(const std::vector<DailyReward::Item>& items, qe::GameObject* parent) {
    // Everything is hidden first, so a repeated Show can't leave the previous prize visible.
    for (auto* go : {coins.get(), gems.get(), hat.get(), santa.get()})
        if (go) go->SetActive(false);
    if (amount) amount->gameObject()->SetActive(false);
    if (parent) {
        // The window's parent is moved, so the whole overlay goes along and not just the window.
        qe::Transform* root = transform()->parent() ? transform()->parent() : transform();
        root->SetParent(parent->transform(), false);
    }
    bool matched = false;
    for (const auto& item : items) {
        qe::GameObject* icon = nullptr;
        bool withAmount = false;
        if (item.type == "coins") icon = coins.get(), withAmount = true;
        else if (item.type == "gems") icon = gems.get(), withAmount = true;
        else if (item.type == "style" && item.identifier == "santa") icon = santa.get();
        else if (item.type == "headgear" && item.identifier == "santaHat") icon = hat.get();
        else continue;
        if (icon) icon->SetActive(true);
        if (withAmount && amount) {
            amount->text = item.type == "coins" ? HudText::Coins(item.amount) : std::to_string(item.amount);
            amount->gameObject()->SetActive(true);
        }
        matched = true;
        break;
    }
    shown_ = matched;
    if (!matched) StoreUi::CloseOverlay(gameObject());
}

void RewardsPanel::Hide() {
    AudioManager::PlayClick();
    // Turns false at once, before the pop out has ended.
    shown_ = false;
    StoreUi::CloseOverlay(gameObject());
}

}  // namespace qx
