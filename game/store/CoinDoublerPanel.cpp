/*
 * Builds the coin doubler dialog in code and sets it up for the doubler's current state. Show
 * creates the widgets while the content is inactive, stores the ones that change in the panel,
 * calls Setup and only then activates the content. Setup reads the remaining time once and derives
 * both texts and the counter's visibility from it, so an open panel changes state only when Setup
 * runs again.
 */
#include "game/store/CoinDoublerPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "game/core/GameManager.h"
#include "game/hud/HudText.h"
#include "game/store/StoreUi.h"

namespace qx {

QE_REGISTER_COMPONENT(CoinDoublerPanel);

CoinDoublerPanel* CoinDoublerPanel::Show(qe::GameObject* parent) {
    qe::GameObject* content =
        StoreUi::Modal(parent, "CoinDoubler", HudText::GetUpper("coinDoubler.title", "Coin doubler"), {700, 480});
    // Kept inactive until the end, so the dialog is not active with empty labels or half-connected
    // references.
    content->SetActive(false);
    auto* panel = content->AddComponent<CoinDoublerPanel>();
    // Two coins, the front one marked x2.
    StoreUi::Icon(content, "CoinBack", "hud:coin", {0.5f, 1}, {-22, -52}, 86, {0.85f, 0.65f, 0.12f, 1});
    // Created after CoinBack, and kept in a variable because the multiplier label is attached to
    // it and moves with it.
    auto* coin = StoreUi::Icon(content, "CoinFront", "hud:coin", {0.5f, 1}, {14, -60}, 96, StoreUi::Gold);
    StoreUi::Label(coin, "Times", "\u00D72", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {90, 60}, 36,
                   qe::TextAlign::MiddleCenter, {0.45f, 0.25f, 0.02f, 1});
    panel->description = StoreUi::Label(content, "Description", "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -22},
                                        {620, 44}, 28, qe::TextAlign::MiddleCenter);
    panel->period = StoreUi::Label(content, "Period", "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -66}, {620, 36}, 24,
                                   qe::TextAlign::MiddleCenter, StoreUi::Muted, false);
    // The coin counter with the doubler's timer.
    auto* counter = StoreUi::Rect(content, "Coins", {0.5f, 0}, {0.5f, 0}, {0, 0}, {560, 56});
    StoreUi::Shape(counter->gameObject(), "hud:pill", {0, 0, 0, 0.35f});
    auto* coins = counter->gameObject()->AddComponent<Coins>();
    coins->text = StoreUi::Label(counter->gameObject(), "Balance", "", {0, 0.5f}, {0, 0.5f}, {56, 0}, {150, 50}, 26,
                                 qe::TextAlign::MiddleLeft);
    StoreUi::Icon(counter->gameObject(), "Icon", "hud:coin", {0, 0.5f}, {30, 0}, 34, StoreUi::Gold);
    auto* timer = StoreUi::Rect(counter->gameObject(), "Timer", {1, 0.5f}, {1, 0.5f}, {-22, 0}, {330, 50});
    // Coins gets both the timer's object and its text; the object starts hidden below.
    coins->coinDoublerTimer = timer->gameObject();
    coins->coinDoublerTimerText = StoreUi::Label(timer->gameObject(), "Text", "", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                 {330, 50}, 22, qe::TextAlign::MiddleRight, StoreUi::Gold);
    timer->gameObject()->SetActive(false);
    panel->coins = coins;
    // Must follow the assignments to description, period and coins: Setup skips null references,
    // so running it earlier would leave the labels empty.
    panel->Setup();
    content->SetActive(true);
    return panel;
}

void CoinDoublerPanel::Setup() {
    // 1. The counter's own doubler button would open this panel again.
    if (coins && coins->coinDoublerButton) coins->coinDoublerButton->SetActive(false);
    // 2-3. Texts for the doubler's state.
    active_ = GameManager::CoinDoublerValidTime() > 0;
    // Any time left counts as on: 1 picks the first text, 0 the second. The period line below
    // follows the same flag.
    if (description)
        description->text = active_ ? HudText::Get("coinDoubler.keepEarning", "Keep earning double coins!")
                                    : HudText::Get("coinDoubler.description", "Double the coins of every run");
    if (period)
        period->text = active_ ? HudText::Get("coinDoubler.extend", "Every purchase extends the doubler")
                               : HudText::Get("coinDoubler.period", "It runs for a limited time");
    // Hides the whole counter, balance included, while the doubler is off.
    if (coins) coins->gameObject()->SetActive(active_);
}

}  // namespace qx
