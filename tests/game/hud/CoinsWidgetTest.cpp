/*
 * Tests the coin display on a hand-built widget, and the screenshot aid on the GameUI scene. The
 * widget's balance comes from the game manager, and its doubler timer compares a stored timestamp
 * with the fixture's clock, which the test moves itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameManager.h"
#include "game/hud/Coins.h"
#include "game/hud/HudText.h"
#include "game/hud/OverrideGameUI.h"
#include "game/state/GameStateFixture.h"

namespace qxtest {
namespace {

class CoinsWidgetTest : public GameStateFixture {};

TEST_F(CoinsWidgetTest, ShowsTheBalanceAndTheDoublerTimer) {
    auto* go = qe::GameObject::Create("Coins");
    // Kept inactive while its fields are filled in, so that activation finds every text and object
    // it needs.
    go->SetActive(false);
    auto* coins = go->AddComponent<qx::Coins>();
    auto child = [&](const char* name) {
        auto* c = qe::GameObject::Create(name);
        c->transform()->SetParent(go->transform(), false);
        return c;
    };
    coins->text = child("Text")->AddComponent<qe::Text>();
    coins->coinDoublerTimer = child("Timer");
    coins->coinDoublerTimerText = coins->coinDoublerTimer->AddComponent<qe::Text>();
    coins->coinDoublerButton = child("Button");
    qx::GameManager::SetCoins(12500);
    go->SetActive(true);
    // No frame has been advanced since activation, so the balance must be written during
    // activation itself.
    EXPECT_EQ(coins->text->text, qx::HudText::Coins(12500)) << "shown as soon as it subscribes";

    qx::GameManager::AddCoins(500, false);
    Advance(1);
    EXPECT_EQ(coins->text->text, qx::HudText::Coins(13000));

    qx::GameManager::SetCoinDoublerValidTimestamp(now + 3725);
    Advance(16);
    EXPECT_TRUE(coins->coinDoublerTimer->activeSelf());
    EXPECT_FALSE(coins->coinDoublerButton->activeSelf());
    EXPECT_EQ(coins->coinDoublerTimerText->text, "Coin doubler for " + qx::HudText::Duration(3725));
    // 4000 is past the 3725 that were left, so the doubler has run out by 275.
    now += 4000;
    Advance(16);
    EXPECT_FALSE(coins->coinDoublerTimer->activeSelf());
}

TEST_F(CoinsWidgetTest, ScreenshotAidOverwritesTheHudTexts) {
    // The scene and its named text objects have to exist before the aid is created, as it
    // overwrites their texts.
    qe::SceneManager::LoadScene("GameUI");
    Advance(2);
    qe::GameObject::Create("Override")->AddComponent<qx::OverrideGameUI>();
    Advance(2);
    EXPECT_EQ(qx::OverrideGameUI::FindObject("coin_count")->GetComponent<qe::Text>()->text, "20");
    EXPECT_EQ(qx::OverrideGameUI::FindObject("distance")->GetComponent<qe::Text>()->text, "400");
    EXPECT_EQ(qx::OverrideGameUI::FindObject("time")->GetComponent<qe::Text>()->text, "24.3");
}

}  // namespace
}  // namespace qxtest
