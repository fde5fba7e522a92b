// A new player's first session from a fresh profile, through the shipped
// content and SDL's own event queue: the intro's first level driven with the
// arrow keys to its end screen, NEXT into the menu, the rewards button, the
// garage and an upgrade bought, another level and a bought vehicle, the
// dressing room, and a run started with that vehicle. Saved progress is read
// back from the file after each purchase.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/PlayerState.h"
#include "game/core/Utility.h"
#include "game/hud/HudText.h"
#include "game/hud/UIScript.h"
#include "game/menu/DressingRoom.h"
#include "game/menu/LevelButton.h"
#include "game/menu/MenuScript.h"
#include "game/menu/MenuTestInput.h"
#include "game/menu/PurchaseAlert.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/UpgradeScript.h"
#include "game/menu/VehicleButtonScript.h"
#include "game/run/Autopilot.h"
#include "game/run/LevelManager.h"
#include "game/store/CoinDoublerPanel.h"
#include "game/ui/AvatarImage.h"
#include "game/vehicles/CarScript.h"
#include "support/RenderFixture.h"

namespace qxtest {
namespace {

class FirstSessionChainTest : public RenderFixture {
protected:
    static std::string Scene() {
        auto* scene = qe::SceneManager::GetActiveScene();
        return scene ? scene->name() : std::string();
    }
    static qx::PlayerState Saved() {
        auto state = qx::PlayerState::Read(qx::Utility::DataFilePath("player_data"));
        EXPECT_TRUE(state.has_value());
        return state.value_or(qx::PlayerState());
    }
    qx::MenuScript* WaitForMenu() {
        qx::MenuScript* menu = nullptr;
        AdvanceUntil(
            [&] {
                menu = Scene() == "Main" ? qe::FindObjectOfType<qx::MenuScript>() : nullptr;
                return menu != nullptr;
            },
            1200, 1.0f / 60);
        Advance(12, 0.05f);  // the loading screen fades, the pages come to rest
        return menu;
    }
    // The driver's feet on the arrow keys, as the autopilot would press them.
    void DriveToTheEnd(qx::LevelManager* manager) {
        qx::Autopilot autopilot;
        autopilot.ReadGround();
        bool gas = false, brake = false;
        qe::Ref<qx::LevelManager> run(manager);
        for (int i = 0; i < 150 * 60 && run && run->playing; ++i) {
            auto c = autopilot.Drive(*run);
            bool wantGas = c.go || c.tiltForwards, wantBrake = c.stop || c.tiltBackwards;
            if (wantGas != gas) MenuTestInput::KeyEvent(SDLK_RIGHT, gas = wantGas);
            if (wantBrake != brake) MenuTestInput::KeyEvent(SDLK_LEFT, brake = wantBrake);
            Advance(1, 1.0f / 60, 1.0f / 60);
        }
        if (gas) MenuTestInput::KeyEvent(SDLK_RIGHT, false);
        if (brake) MenuTestInput::KeyEvent(SDLK_LEFT, false);
        Advance(60, 1.0f / 60, 1.0f / 60);  // the end screen comes in
    }
    static qe::GameObject* LevelButtonOf(qx::MenuScript* menu, const std::string& id) {
        for (auto* b : menu->worldPanel->GetComponentsInChildren<qx::LevelButton>(true))
            if (b->level && b->level->identifier == id && b->button) return b->button->gameObject();
        return nullptr;
    }
    MenuTestInput input{[this](int n) { Advance(n, 0.05f); }, kHeight};
};

TEST_F(FirstSessionChainTest, FromTheFirstLevelToARunWithABoughtVehicle) {
    QX_REQUIRE_GRAPHICS();
    // A fresh start: the intro takes the player into the first level.
    qe::SceneManager::LoadScene("Intro");
    qx::LevelManager* manager = nullptr;
    ASSERT_TRUE(AdvanceUntil(
        [&] {
            manager = qe::FindObjectOfType<qx::LevelManager>();
            return manager && manager->ui;
        },
        2000, 1.0f / 60))
        << "the intro never reached a level";
    const std::string first = Scene();
    EXPECT_EQ(first.rfind("intro", 0), 0u) << first;

    DriveToTheEnd(manager);
    manager = qe::FindObjectOfType<qx::LevelManager>();
    ASSERT_TRUE(manager && manager->ui);
    ASSERT_FALSE(manager->playing) << "the run ended";
    ASSERT_TRUE(manager->completed) << "the first level was completed, " << manager->meters << " m";
    qe::GameObject* next = manager->ui->nextButton.get();
    ASSERT_TRUE(next && next->activeInHierarchy()) << "the end screen offers NEXT";
    const int32_t earned = qx::GameManager::coins();
    ASSERT_TRUE(Saved().bestScores.count(first)) << "the ride was saved";

    // NEXT: the menu opens on the next level's summary, with the coins shown.
    ASSERT_TRUE(input.Click(next));
    qx::MenuScript* menu = WaitForMenu();
    ASSERT_NE(menu, nullptr) << "NEXT leads to the main menu";
    EXPECT_TRUE(menu->levelSummaryPanel->activeInHierarchy()) << "the next level is offered";
    ASSERT_TRUE(qx::GameManager::level());
    EXPECT_NE(qx::GameManager::level()->identifier, first);
    EXPECT_EQ(menu->coinsText->text, qx::HudText::Coins(earned));
    EXPECT_EQ(menu->nickText->text, "Player") << "offline, the local name";
    EXPECT_EQ(menu->avatarImage->shown(), qx::AvatarImage::DefaultPicture);

    // The rewards button is never dead: offline, with no gift to collect,
    // it offers the coin doubler.
    ASSERT_TRUE(input.Click(menu->summaryFocus.get()));  // on to the vehicles first, then back
    Advance(6, 0.05f);
    input.Key(SDLK_ESCAPE);
    ASSERT_TRUE(menu->levelSummaryPanel->activeInHierarchy());
    input.Key(SDLK_ESCAPE);
    ASSERT_FALSE(menu->levelSummaryPanel->activeInHierarchy()) << "Back closes the summary";
    qe::GameObject* rewards = menu->canvas->Find("TopBar/Rewards")->gameObject();
    ASSERT_TRUE(input.Click(rewards));
    Advance(10, 0.05f);
    ASSERT_NE(qe::FindObjectOfType<qx::CoinDoublerPanel>(), nullptr) << "REWARDS opened the coin doubler";
    input.Key(SDLK_ESCAPE);
    Advance(10, 0.05f);
    EXPECT_EQ(qe::FindObjectOfType<qx::CoinDoublerPanel>(), nullptr) << "Back closes it";

    // A few more runs' worth of coins (the balance a player would have after them).
    qx::GameManager::AddCoins(30000, true);

    // Garage for the selected level: buy the first upgrade with the mouse.
    ASSERT_TRUE(input.Click(LevelButtonOf(menu, qx::GameManager::level()->identifier)));
    ASSERT_TRUE(menu->levelSummaryPanel->activeInHierarchy());
    ASSERT_TRUE(input.Click(menu->summaryFocus.get()));
    Advance(6, 0.05f);
    ASSERT_TRUE(input.Click(menu->carFocus.get()));
    Advance(6, 0.05f);
    ASSERT_EQ(menu->current(), menu->upgradePanel.get());
    qx::UpgradeScript* row = menu->upgradeScripts[0].get();
    const std::string freeCar = row->vehicle()->identifier;
    const int32_t upgradePrice = row->price();
    const int32_t coins = qx::GameManager::coins();
    ASSERT_TRUE(input.Click(row->upgradeButton->gameObject()));
    ASSERT_TRUE(menu->purchaseAlert->isOpen());
    Advance(6, 0.05f);
    ASSERT_TRUE(input.Click(menu->purchaseAlert->confirmButton.get()));
    EXPECT_EQ(qx::GameManager::coins(), coins - upgradePrice);
    qx::PlayerState saved = Saved();
    EXPECT_EQ(saved.coins, coins - upgradePrice);
    ASSERT_TRUE(saved.availableUpgradeLevels.count(freeCar));
    EXPECT_EQ(saved.availableUpgradeLevels[freeCar][0], 2);

    // Back twice: the vehicles, then the worlds with the summary; close it and
    // pick the level that was driven first.
    input.Key(SDLK_ESCAPE);
    ASSERT_EQ(menu->current(), menu->carPanel.get());
    input.Key(SDLK_ESCAPE);
    ASSERT_EQ(menu->current(), menu->worldPanel.get());
    input.Key(SDLK_ESCAPE);
    ASSERT_FALSE(menu->levelSummaryPanel->activeInHierarchy());
    ASSERT_TRUE(input.Click(LevelButtonOf(menu, first)));
    Advance(6, 0.05f);
    EXPECT_EQ(qx::GameManager::level()->identifier, first);
    ASSERT_TRUE(input.Click(menu->summaryFocus.get()));
    Advance(6, 0.05f);

    // Right along the cards to the first coin-priced vehicle not owned; buy it.
    auto* list = menu->carPanel->GetComponentInChildren<qx::ScrollRectScript>(true);
    ASSERT_NE(list, nullptr);
    qx::CarScript* bought = nullptr;
    for (int step = 0; step < 12 && !bought; ++step) {
        auto* card = dynamic_cast<qx::VehicleButtonScript*>(list->GetSelected());
        if (card && card->vehicle && !qx::GameManager::IsVehicleUnlocked(card->vehicle->identifier) &&
            card->vehicle->priceGems <= 0 && card->vehicle->price <= qx::GameManager::coins())
            bought = card->vehicle.get();
        else
            input.Key(SDLK_RIGHT);
    }
    ASSERT_NE(bought, nullptr) << "an affordable vehicle to buy";
    const std::string boughtId = bought->identifier;
    const int32_t vehiclePrice = bought->price;
    const int32_t beforeVehicle = qx::GameManager::coins();
    ASSERT_TRUE(input.Click(menu->carFocus.get()));
    ASSERT_TRUE(menu->purchaseAlert->isOpen()) << "a vehicle not owned is offered";
    EXPECT_EQ(menu->purchaseAlert->coins(), vehiclePrice);
    Advance(6, 0.05f);
    ASSERT_TRUE(input.Click(menu->purchaseAlert->confirmButton.get()));
    Advance(6, 0.05f);
    EXPECT_EQ(menu->current(), menu->upgradePanel.get()) << "the garage of the new vehicle";
    EXPECT_EQ(menu->upgradeScripts[0]->vehicle()->identifier, boughtId);
    saved = Saved();
    EXPECT_EQ(saved.coins, beforeVehicle - vehiclePrice);
    EXPECT_NE(std::find(saved.unlockedVehicles.begin(), saved.unlockedVehicles.end(), boughtId),
              saved.unlockedVehicles.end());

    // The dressing room from the garage: a new look with the keys, Back to the menu.
    qe::GameObject* dress = menu->upgradePanel->transform()->Find("DressingRoom")->gameObject();
    ASSERT_TRUE(input.Click(dress));
    ASSERT_TRUE(AdvanceUntil([] { return Scene() == "DressingRoom"; }, 600, 1.0f / 60));
    Advance(10, 0.05f);
    auto* room = qe::FindObjectOfType<qx::DressingRoom>();
    ASSERT_NE(room, nullptr);
    ASSERT_NE(qe::EventSystem::current()->selectedGameObject(), nullptr) << "keys have a focus in the dressing room";
    input.Key(SDLK_DOWN);
    EXPECT_EQ(MenuTestInput::Focus(), "Style-racer");
    input.Key(SDLK_RETURN);
    EXPECT_EQ(qx::GameManager::driveStyle(), "racer");
    const std::string style = qx::GameManager::driveStyle();
    input.Key(SDLK_ESCAPE);
    menu = WaitForMenu();
    ASSERT_NE(menu, nullptr) << "Back leaves the dressing room for the menu";

    // Start a run: Return on the focused level, Play, Select, Start.
    input.Key(SDLK_RETURN);
    ASSERT_TRUE(menu->levelSummaryPanel->activeInHierarchy());
    input.Key(SDLK_RETURN);
    ASSERT_EQ(menu->current(), menu->carPanel.get());
    auto* centred = dynamic_cast<qx::VehicleButtonScript*>(
        menu->carPanel->GetComponentInChildren<qx::ScrollRectScript>(true)->GetSelected());
    ASSERT_TRUE(centred && centred->vehicle);
    EXPECT_EQ(centred->vehicle->identifier, boughtId) << "the list opens on the vehicle last chosen";
    input.Key(SDLK_RETURN);
    ASSERT_EQ(menu->current(), menu->upgradePanel.get());
    EXPECT_EQ(qe::EventSystem::current()->selectedGameObject(), menu->upgradeFocus.get());
    const std::string level = qx::GameManager::level()->identifier;
    input.Key(SDLK_RETURN);
    manager = nullptr;
    ASSERT_TRUE(AdvanceUntil(
        [&] {
            manager = qe::FindObjectOfType<qx::LevelManager>();
            return manager && manager->ui;
        },
        1200, 1.0f / 60))
        << "Start loads the level";
    EXPECT_EQ(Scene(), level);
    ASSERT_TRUE(manager->carScript);
    EXPECT_EQ(manager->carScript->identifier, boughtId);
    saved = Saved();
    EXPECT_EQ(saved.coins, qx::GameManager::coins());
    EXPECT_EQ(qx::GameManager::driveStyle(), style);
}

}  // namespace
}  // namespace qxtest
