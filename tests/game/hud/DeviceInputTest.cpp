// Keys and game-pad buttons as a device delivers them: SDL events in the
// window's queue, read by the engine at the start of a frame. On the shipped
// start screen they move the focus and press buttons; in a shipped level they
// drive the car with either control layout.
#include <SDL.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerState.h"
#include "game/core/Utility.h"
#include "game/hud/UIScript.h"
#include "game/menu/MenuScript.h"
#include "game/ui/ModalPanel.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"
#include "support/RenderFixture.h"

namespace qxtest {
namespace {

class DeviceInputTest : public RenderFixture {
protected:
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
    static void Pad(SDL_GameControllerButton button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 0;
        e.cbutton.button = static_cast<Uint8>(button);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // A press and its release within one frame, as a quick tap arrives.
    void TapKey(SDL_Keycode key) {
        Key(key, true);
        Key(key, false);
        Advance(1, 0.05f);
    }
    void TapPad(SDL_GameControllerButton button) {
        Pad(button, true);
        Advance(1, 0.05f);
        Pad(button, false);
        Advance(1, 0.05f);
    }
    static std::string Focus() {
        auto* events = qe::EventSystem::current();
        qe::GameObject* go = events ? events->selectedGameObject() : nullptr;
        if (!go) return "";
        qe::Transform* parent = go->transform()->parent();
        return (parent && parent->parent() ? parent->parent()->gameObject()->name + "/" : std::string()) + go->name;
    }
    std::string ActiveScene() {
        auto* scene = qe::SceneManager::GetActiveScene();
        return scene ? scene->name() : std::string();
    }

    // A returning player with the first levels driven, on the start screen.
    qx::MenuScript* OpenMain() {
        qx::PlayerState state;
        state.guid = qe::Guid::NewGuid();
        state.deviceUuid = qe::Guid::NewGuid();
        for (const char* id : {"intro01", "intro02", "forest01", "forest02"})
            state.bestScores[id] = qx::PlayerState::Score(1, true, 300, 40, true, false, false);
        EXPECT_TRUE(state.Write(qx::Utility::DataFilePath("player_data")));
        qe::SceneManager::LoadScene("Main");
        Advance(3);
        qe::SceneManager::LoadScene("Loading", qe::LoadSceneMode::Additive);
        Advance(3, 0.05f);
        Advance(10, 0.05f);
        return qe::FindObjectOfType<qx::MenuScript>();
    }
    // Frames until the menu has gone and a level runs; the level's name.
    std::string WaitForLevel() {
        for (int i = 0; i < 100 && qe::FindObjectOfType<qx::MenuScript>(); ++i) Advance(1, 0.1f);
        return qx::GameManager::playing() ? ActiveScene() : std::string();
    }

    // A shipped level with the test vehicle, its HUD loaded and settled.
    qx::LevelManager* OpenLevel(const std::string& id) {
        qe::SceneManager::LoadScene(id);
        Advance(5);
        auto* manager = qe::FindObjectOfType<qx::LevelManager>();
        for (int i = 0; i < 50 && manager && !manager->ui; ++i) Advance(1);
        Advance(30);  // the vehicle settles on its springs
        return manager;
    }
    void DriveWithKeysAndPad(bool extended);
    // Metres the vehicle moves forward in `seconds`.
    float Drive(qx::LevelManager& manager, float seconds) {
        float x0 = manager.playerTransform->position().x;
        Advance(static_cast<int>(seconds / 0.02f + 0.5f));
        return manager.playerTransform->position().x - x0;
    }
};

TEST_F(DeviceInputTest, KeysMoveTheFocusAndStartALevelFromMain) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Focus(), "Page forest/Level forest03") << "the next level to play has the focus at once";

    // Arrows walk the level buttons; a held arrow repeats only after a delay.
    TapKey(SDLK_LEFT);
    EXPECT_EQ(Focus(), "Page forest/Level forest02");
    TapKey(SDLK_RIGHT);
    EXPECT_EQ(Focus(), "Page forest/Level forest03");

    // Escape on the world list asks whether to quit; Escape again keeps playing.
    TapKey(SDLK_ESCAPE);
    Advance(6, 0.05f);
    ASSERT_NE(qx::ModalPanel::instance(), nullptr);
    EXPECT_TRUE(qx::ModalPanel::instance()->visible());
    TapKey(SDLK_ESCAPE);
    Advance(8, 0.05f);
    EXPECT_FALSE(qx::ModalPanel::instance()->visible());

    // Return opens the level's summary, then the vehicles; Escape backs out of the vehicles.
    TapKey(SDLK_RETURN);
    EXPECT_TRUE(menu->levelSummaryPanel->activeSelf());
    EXPECT_EQ(Focus(), "LevelSummaryPanel/Play");
    TapKey(SDLK_RETURN);
    EXPECT_EQ(menu->current(), menu->carPanel.get());
    TapKey(SDLK_ESCAPE);
    EXPECT_EQ(menu->current(), menu->worldPanel.get());
    EXPECT_TRUE(menu->levelSummaryPanel->activeSelf()) << "back on the level that was chosen";
    TapKey(SDLK_RETURN);
    EXPECT_EQ(menu->current(), menu->carPanel.get());
    // Return takes the centred vehicle into the garage, where Start has the focus.
    TapKey(SDLK_RETURN);
    EXPECT_EQ(menu->current(), menu->upgradePanel.get());
    EXPECT_EQ(Focus(), "GarageLayer/Start");
    TapKey(SDLK_RETURN);
    EXPECT_EQ(WaitForLevel(), "forest03");
}

TEST_F(DeviceInputTest, GamePadMovesTheFocusAndConfirmStartsALevel) {
    QX_REQUIRE_GRAPHICS();
    qx::MenuScript* menu = OpenMain();
    ASSERT_NE(menu, nullptr);
    TapPad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(Focus(), "Page forest/Level forest02");
    TapPad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(menu->levelSummaryPanel->activeSelf());
    TapPad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(menu->levelSummaryPanel->activeSelf()) << "B closes the summary";
    TapPad(SDL_CONTROLLER_BUTTON_A);
    for (int i = 0; i < 3; ++i) TapPad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(WaitForLevel(), "forest02");
}

void DeviceInputTest::DriveWithKeysAndPad(bool extended) {
    qe::PlayerPrefs::SetInt("ExtendedControlsEnabled", extended ? 1 : 0);
    qx::LevelManager* manager = OpenLevel("forest01");
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->ui);
    qx::UIScript* ui = manager->ui.get();
    ASSERT_TRUE(ui->classicControlsPanel && ui->extendedControlsPanel);
    EXPECT_EQ(ui->classicControlsPanel->activeInHierarchy(), !extended);
    EXPECT_EQ(ui->extendedControlsPanel->activeInHierarchy(), extended);
    EXPECT_FALSE(ui->keyboardInputs.empty());

    EXPECT_NEAR(Drive(*manager, 0.5f), 0.0f, 0.3f) << "standing without input";
    Key(SDLK_RIGHT, true);
    Advance(1);
    EXPECT_TRUE(ui->go);
    EXPECT_GT(Drive(*manager, 1.5f), 1.5f) << "the right arrow drives";
    EXPECT_TRUE(manager->racing);
    Key(SDLK_RIGHT, false);
    Advance(2);  // the HUD lets go, then the run controller passes it on
    EXPECT_FALSE(ui->go);
    ASSERT_TRUE(manager->carScript);
    EXPECT_FALSE(manager->carScript->go);

    // The pad's d-pad drives too.
    float before = manager->playerTransform->position().x;
    Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Advance(2);
    EXPECT_TRUE(manager->carScript->go);
    Advance(60);
    Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    Advance(1);
    EXPECT_GT(manager->playerTransform->position().x, before + 0.5f);

    // The extended layout's own keys lean the car; in the classic one D is gas and A brake.
    Key(SDLK_d, true);
    Advance(2);
    EXPECT_EQ(manager->carScript->tiltForwards, extended);
    EXPECT_EQ(manager->carScript->go, !extended);
    Key(SDLK_d, false);
    Key(SDLK_a, true);
    Advance(2);
    EXPECT_EQ(manager->carScript->tiltBackwards, extended);
    Key(SDLK_a, false);
    Advance(2);
}

TEST_F(DeviceInputTest, KeysAndPadDriveTheCarWithClassicControls) {
    QX_REQUIRE_GRAPHICS();
    DriveWithKeysAndPad(false);
}

TEST_F(DeviceInputTest, KeysAndPadDriveTheCarWithExtendedControls) {
    QX_REQUIRE_GRAPHICS();
    DriveWithKeysAndPad(true);
}

// The end screen answers the keys alone: the focus starts on Garage (where a
// bare Return has always led), the arrows reach Retry (and Next when shown).
TEST_F(DeviceInputTest, KeysReachEveryEndScreenButton) {
    QX_REQUIRE_GRAPHICS();
    qx::LevelManager* manager = OpenLevel("forest01");
    ASSERT_TRUE(manager && manager->ui);
    qe::Ref<qx::LevelManager> first(manager);
    Key(SDLK_RIGHT, true);
    Advance(60);
    Key(SDLK_RIGHT, false);
    manager->ui->GiveUp();  // a quick way to the end screen
    qx::UIScript* ui = manager->ui.get();
    for (int i = 0; i < 400 && !ui->gameOverPanel->activeInHierarchy(); ++i) Advance(1, 0.05f);
    ASSERT_TRUE(ui->gameOverPanel->activeInHierarchy());
    auto focused = [] {
        qe::GameObject* go = qe::EventSystem::current() ? qe::EventSystem::current()->selectedGameObject() : nullptr;
        return go ? go->name : std::string();
    };
    EXPECT_EQ(focused(), "Garage");
    EXPECT_FALSE(ui->nextButton->activeInHierarchy()) << "a run given up has no Next";
    TapKey(SDLK_RIGHT);
    EXPECT_EQ(focused(), "Garage");
    TapKey(SDLK_LEFT);
    EXPECT_EQ(focused(), "Restart");
    TapKey(SDLK_RETURN);
    qx::LevelManager* again = nullptr;
    for (int i = 0; i < 200 && !again; ++i) {
        Advance(1, 0.05f);
        auto* now = qe::FindObjectOfType<qx::LevelManager>();
        if (!first && now) again = now;
    }
    ASSERT_NE(again, nullptr) << "Return on Retry restarts the level";
    EXPECT_EQ(ActiveScene(), "forest01");
    EXPECT_EQ(qe::FindObjectOfType<qx::MenuScript>(), nullptr) << "not the garage";
}

}  // namespace
}  // namespace qxtest
