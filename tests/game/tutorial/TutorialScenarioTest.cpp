// A new player on the first shipped level, played through the HUD with
// clicks as SDL delivers them: stranded without fuel (no refuel offers
// before the tutorials are done), the instructor points at Restart and only
// that tap gets through; after a ride to the finish it points at Next, which
// leads to the menu's next level. On the second forest level, after a ride
// that did not finish, the end screen points at the garage, and the menu
// leads on through the vehicle choice to buying the first upgrade.
#include <SDL.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/core/GameManagerImpl.h"
#include "game/core/GameSettings.h"
#include "game/core/Level.h"
#include "game/core/PlayerState.h"
#include "game/core/Utility.h"
#include "game/hud/UIScript.h"
#include "game/menu/LevelButton.h"
#include "game/menu/MenuScript.h"
#include "game/menu/PurchaseAlert.h"
#include "game/menu/UpgradeScript.h"
#include "game/run/Autopilot.h"
#include "game/run/LevelManager.h"
#include "game/tutorial/FirstLevelTutorial.h"
#include "game/tutorial/Instructor.h"
#include "game/tutorial/UpgradeTutorial.h"
#include "game/vehicles/CarScript.h"
#include "support/RenderFixture.h"

namespace qxtest {
namespace {

// One frame at 60 frames per second, so the frame limits below read as time: 240 frames are 4
// seconds and 600 are 10.
constexpr float kTick = 1.0f / 60.0f;

class TutorialScenarioTest : public RenderFixture {
protected:
    // The first level with the free vehicle, as the start screen starts it.
    qx::LevelManager* StartFirstLevel() {
        // Without settings or levels the result is null, which the test asserts on before it uses
        // the ride.
        auto settings = qx::GameManager::settings();
        if (!settings || settings->levels.empty()) return nullptr;
        qx::GameManager::SelectLevel(settings->levels.front());
        qx::GameManager::SelectVehicle(qx::GameManagerImpl::FindVehicle(settings->freeVehicle.get()));
        qe::SceneManager::LoadScene(qx::GameManager::StartGame());
        return WaitForRide(nullptr);
    }
    // Waits for a level manager other than `old` that already has its HUD. Pass null when no ride
    // came before, or the current manager when the level is about to be reloaded.
    qx::LevelManager* WaitForRide(qx::LevelManager* old) {
        // The reference turns empty when the old manager is destroyed. Waiting for that, besides
        // comparing pointers, keeps the test from going on while the old ride is still there.
        qe::Ref<qx::LevelManager> previous(old);
        qx::LevelManager* m = nullptr;
        AdvanceUntil(
            [&] {
                m = qe::FindObjectOfType<qx::LevelManager>();
                return m && m != old && !previous && m->ui;
            },
            600, kTick);
        // The wait can also end by running out of frames with `m` set to a manager that is not
        // ready, so the conditions are checked once more and null is returned if they fail.
        return m && m->ui && !previous ? m : nullptr;
    }
    // A left click at a screen point (y up), as SDL reports it (y down).
    void Click(glm::vec2 at) {
        // Move, press and release each get a frame of their own, so the pointer is already at the
        // point when the press arrives. A click therefore takes three frames, and the tests often
        // check its effect directly afterwards.
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = static_cast<int>(at.x);
                // SDL counts y from the top and the UI from the bottom, so a point 100 above the
                // lower edge is sent as kHeight - 100. The button events below need the same
                // conversion.
                e.motion.y = kHeight - static_cast<int>(at.y);
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = static_cast<int>(at.x);
                e.button.y = kHeight - static_cast<int>(at.y);
            }
            SDL_PushEvent(&e);
            Advance(1, kTick);
        }
    }
    static glm::vec2 Centre(qe::GameObject* go) { return go->GetComponent<qe::RectTransform>()->screenRect().center(); }
    static qx::FirstLevelTutorial* Tutorial() { return qe::FindObjectOfType<qx::FirstLevelTutorial>(); }
    // A missing step gives false at once. This matters because IsActive(nullptr) is true when
    // nothing is shown and would otherwise pass for success.
    bool ShowsStep(qx::TutorialStep* step) {
        return step && AdvanceUntil([&] { return qx::Instructor::IsActive(step); }, 240, kTick);
    }
};

TEST_F(TutorialScenarioTest, AStrandedNewPlayerIsLedToRestartAndOnToTheNextLevel) {
    QX_REQUIRE_GRAPHICS();
    qx::LevelManager* manager = StartFirstLevel();
    ASSERT_NE(manager, nullptr);
    // The scenario depends on a player whose tutorials are still open, so this is checked before
    // the ride begins.
    ASSERT_FALSE(qx::Instructor::IsTutorialCompleted());
    auto* tutorial = Tutorial();
    ASSERT_NE(tutorial, nullptr) << "the HUD has the first-level tutorial";

    // Drive off, then run dry.
    for (int i = 0; i < 90; ++i) {
        manager->ui->go = true;
        Advance(1, kTick);
    }
    manager->ui->go = false;
    // Emptying the tank directly saves driving until the fuel is used up; the HUD then has two
    // seconds to notice.
    manager->carScript->remainingFuel = 0;
    ASSERT_TRUE(AdvanceUntil([&] { return manager->ui->outOfFuel; }, 120, kTick));
    EXPECT_FALSE(manager->ui->refuelPrompt->activeInHierarchy()) << "no refuel offers for a new player";
    ASSERT_TRUE(ShowsStep(tutorial->restart.get())) << "the instructor points at Restart";
    Advance(30, kTick);  // the overlay has come in

    // A tap on the pause button, outside the hole, does nothing.
    qe::GameObject* pause = qe::FindGameObject("PauseButton");
    ASSERT_NE(pause, nullptr);
    Click(Centre(pause));
    EXPECT_FALSE(manager->ui->pausePanel->activeSelf()) << "the overlay took the tap";
    EXPECT_FALSE(manager->paused);

    // The tap in the hole restarts the level with a full tank.
    Click(Centre(tutorial->restart->gameObject()));
    // The old manager is passed in so that the wait ends only with its successor. From here on the
    // test uses `again`, since `manager` points to an object that is gone.
    qx::LevelManager* again = WaitForRide(manager);
    ASSERT_NE(again, nullptr) << "the level started over";
    EXPECT_FLOAT_EQ(again->carScript->remainingFuel, 1.0f);
    Advance(10, kTick);
    EXPECT_TRUE(qx::Instructor::IsActive(nullptr)) << "the new ride starts without the overlay";

    // To the finish: the end screen's Next gets the hole.
    qx::Autopilot autopilot;
    // The ground is read once the restarted level is in place and before the first call to Drive.
    autopilot.ReadGround();
    // The limit is 7200 frames, or two minutes of riding, so a stuck ride ends in a failed
    // assertion and not in an endless loop.
    for (int i = 0; i < 120 * 60 && again->playing; ++i) {
        // The autopilot's choice is written to the same HUD fields that the ride reads, before the
        // frame that acts on it.
        auto c = autopilot.Drive(*again);
        again->ui->go = c.go;
        again->ui->stop = c.stop;
        again->ui->tiltForwards = c.tiltForwards;
        again->ui->tiltBackwards = c.tiltBackwards;
        Advance(1, kTick);
    }
    // A ride can stop without reaching the finish, so the end of play and completion are asserted
    // separately.
    ASSERT_FALSE(again->playing);
    ASSERT_TRUE(again->completed) << "the autopilot finished the first level";
    // The restart replaced the scene's objects, so the tutorial is looked up again; the earlier
    // pointer belonged to the first ride.
    tutorial = Tutorial();
    ASSERT_TRUE(ShowsStep(tutorial->next.get())) << "the instructor points at Next";
    Advance(30, kTick);
    // The name is copied before the click, because the scene it comes from goes away when Next is
    // followed.
    const std::string first = qe::SceneManager::GetActiveScene()->name();
    Click(Centre(tutorial->next->gameObject()));
    EXPECT_TRUE(AdvanceUntil(
        [&] {
            // The active scene may be null during the change, so it is tested before its name is
            // read.
            auto* scene = qe::SceneManager::GetActiveScene();
            return scene && scene->name() != first;
        },
        600, kTick))
        << "Next leaves the first level";
    EXPECT_EQ(qe::SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_EQ(qx::GameManager::menuTarget(), qx::MenuTarget::NextLevel) << "the menu opens the next level";
}

TEST_F(TutorialScenarioTest, AfterAFailedRideOfTheSecondForestLevelTheInstructorLeadsToTheFirstUpgrade) {
    QX_REQUIRE_GRAPHICS();
    std::map<std::string, qx::PlayerState::Score> scores;
    // Three completed levels end the first tutorials. The score for forest02 below is an
    // unfinished ride, and that is what makes the upgrade tutorial speak.
    for (const char* id : {"intro01", "intro02", "forest01"})
        scores[id] = qx::PlayerState::Score(1, true, 300, 40, true, false, false);
    scores["forest02"] = qx::PlayerState::Score(0.4f, false, 120, 20, false, false, false);
    qx::GameManager::SetBestScores(scores);
    // The coins must cover the first upgrade; the price is compared with them before the purchase.
    qx::GameManager::AddCoins(5000, true);
    auto settings = qx::GameManager::settings();
    std::shared_ptr<qx::Level> level;
    for (auto& l : settings->levels)
        if (l && l->identifier == "forest02") level = l;
    ASSERT_TRUE(level);
    qx::GameManager::SelectLevel(level);
    qx::GameManager::SelectVehicle(qx::GameManagerImpl::FindVehicle(settings->freeVehicle.get()));
    qe::SceneManager::LoadScene(qx::GameManager::StartGame());
    qx::LevelManager* manager = WaitForRide(nullptr);
    ASSERT_NE(manager, nullptr);
    auto* tutorial = qe::FindObjectOfType<qx::UpgradeTutorial>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(tutorial->garage);

    // A short ride, then pause and give up, by clicks.
    for (int i = 0; i < 60; ++i) {
        // One second of driving, so that the player gives up a ride that has really begun.
        manager->ui->go = true;
        Advance(1, kTick);
    }
    manager->ui->go = false;
    Click(Centre(qe::FindGameObject("PauseButton")));
    ASSERT_TRUE(manager->ui->pausePanel->activeSelf());
    qe::Transform* giveUp = manager->ui->pausePanel->transform()->Find("Card/GiveUp");
    ASSERT_NE(giveUp, nullptr);
    Click(Centre(giveUp->gameObject()));
    // The end screen does not follow at once after giving up, so the test allows it up to ten
    // seconds.
    ASSERT_TRUE(AdvanceUntil([&] { return manager->ui->gameOverPanel->activeSelf(); }, 600, kTick));
    ASSERT_TRUE(ShowsStep(tutorial->garage.get())) << "the first upgrade waits in the garage";
    Advance(30, kTick);
    Click(Centre(tutorial->garage->gameObject()));
    EXPECT_TRUE(AdvanceUntil([] { return qe::SceneManager::GetActiveScene()->name() == "Main"; }, 600, kTick));
    EXPECT_EQ(qx::GameManager::menuTarget(), qx::MenuTarget::Garage);

    // The menu opens on the vehicles, the free one centred: the instructor points at Select.
    qx::MenuScript* menu = nullptr;
    // Finding the menu is not enough: the wait goes on until the vehicle panel is the current one,
    // since the lesson begins there.
    ASSERT_TRUE(AdvanceUntil(
        [&] {
            menu = qe::FindObjectOfType<qx::MenuScript>();
            return menu && menu->current() == menu->carPanel.get();
        },
        600, kTick));
    // This is the menu's own UpgradeTutorial. The `tutorial` found earlier belonged to the HUD of
    // the level that was left, and its steps must not be used here.
    auto* lesson = menu->GetComponent<qx::UpgradeTutorial>();
    ASSERT_NE(lesson, nullptr) << "the menu has the upgrade tutorial";
    ASSERT_TRUE(ShowsStep(lesson->vehicleSelect.get())) << "choose the vehicle";
    Advance(30, kTick);
    Click(Centre(lesson->vehicleSelect->gameObject()));
    ASSERT_EQ(menu->current(), menu->upgradePanel.get()) << "the tap in the hole opened the garage";

    // The engine's upgrade; Start, outside the hole, does nothing meanwhile.
    ASSERT_TRUE(ShowsStep(lesson->upgradeSpeed.get())) << "upgrade the engine";
    Advance(30, kTick);
    // If the overlay let this tap through, it would reach Start and the scene could change, so the
    // scene's name is checked right after it.
    Click(Centre(menu->upgradeFocus.get()));
    EXPECT_EQ(qe::SceneManager::GetActiveScene()->name(), "Main") << "the overlay took the tap on Start";
    // The script at index 0 belongs to the same slot 0 whose equipped and saved levels are checked
    // after the purchase.
    qx::UpgradeScript* engine = menu->upgradeScripts[0].get();
    const std::string car = engine->vehicle()->identifier;
    // Price and coins are read before buying, because the later checks need the old balance: what
    // remains must be exactly `coins - price`.
    const int32_t price = engine->price(), coins = qx::GameManager::coins();
    ASSERT_LE(price, coins);
    Click(Centre(lesson->upgradeSpeed->gameObject()));
    ASSERT_TRUE(menu->purchaseAlert->isOpen());
    ASSERT_TRUE(ShowsStep(lesson->confirmPurchase.get())) << "confirm the purchase";
    Advance(30, kTick);
    Click(Centre(lesson->confirmPurchase->gameObject()));
    EXPECT_FALSE(menu->purchaseAlert->isOpen());
    EXPECT_EQ(qx::GameManager::GetEquippedUpgradeLevel(car, 0), 2);
    EXPECT_EQ(qx::GameManager::coins(), coins - price);
    // The state is read back from the data file, so these checks cover what was written to disk
    // and not only what the game holds in memory.
    auto saved = qx::PlayerState::Read(qx::Utility::DataFilePath("player_data"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->coins, coins - price);
    EXPECT_EQ(saved->availableUpgradeLevels[car][0], 2) << "the purchase is saved";
    // Then on to the next part, or the ride.
    EXPECT_TRUE(AdvanceUntil(
        [&] { return qx::Instructor::IsActive(lesson->upgradePower.get()) || qx::Instructor::IsActive(lesson->play.get()); },
        240, kTick));
}

TEST_F(TutorialScenarioTest, InTheMenuTheInstructorPointsAtTheSecondForestLevelInsteadOfItsArrow) {
    QX_REQUIRE_GRAPHICS();
    std::map<std::string, qx::PlayerState::Score> scores;
    for (const char* id : {"intro01", "intro02", "forest01"})
        scores[id] = qx::PlayerState::Score(1, true, 300, 40, true, false, false);
    scores["forest02"] = qx::PlayerState::Score(0.4f, false, 120, 20, false, false, false);
    qx::GameManager::SetBestScores(scores);
    for (auto& l : qx::GameManager::settings()->levels)
        if (l && l->identifier == "forest02") qx::GameManager::SelectLevel(l);  // the level last played
    qe::SceneManager::LoadScene("Main");
    qx::MenuScript* menu = nullptr;
    // The predicate also stores the menu it finds, so `menu` is set once the wait succeeds.
    ASSERT_TRUE(AdvanceUntil([&] { return (menu = qe::FindObjectOfType<qx::MenuScript>()) != nullptr; }, 60, kTick));
    auto* lesson = menu->GetComponent<qx::UpgradeTutorial>();
    ASSERT_NE(lesson, nullptr);
    qx::LevelButton* button = nullptr;
    for (auto* b : menu->worldPanel->GetComponentsInChildren<qx::LevelButton>(true))
        if (b->level && b->level->identifier == "forest02") button = b;
    ASSERT_NE(button, nullptr);
    // The level's button and the lesson must share one step object. The instructor shows the
    // lesson's step, and the button can only hide its own arrow for a step it knows.
    ASSERT_EQ(button->tutorialStep.get(), lesson->secondLevel.get());

    ASSERT_TRUE(ShowsStep(lesson->secondLevel.get())) << "the level to ride again";
    Advance(30, kTick);
    EXPECT_FALSE(button->arrow->activeSelf()) << "the instructor's arrow replaces the button's own";
    Click(Centre(lesson->secondLevel->gameObject()));
    EXPECT_TRUE(menu->levelSummaryPanel->activeSelf());
    ASSERT_TRUE(ShowsStep(lesson->levelSelect.get())) << "ride it";
    Advance(30, kTick);
    EXPECT_TRUE(button->arrow->activeSelf()) << "the button's arrow is back under the summary";
    Click(Centre(lesson->levelSelect->gameObject()));
    // No wait is needed here: the panel has changed by the end of the click's three frames.
    EXPECT_EQ(menu->current(), menu->carPanel.get());
    EXPECT_TRUE(ShowsStep(lesson->vehicleSelect.get())) << "then choose the vehicle";
}

}  // namespace
}  // namespace qxtest
