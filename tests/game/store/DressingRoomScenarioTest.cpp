// A player in the shipped dressing room with a keyboard, a game pad and a mouse:
// SDL events in the window's queue pick a driver look, open the hats tab, try
// on and buy a hat, and leave with Escape; the choices are in the saved
// progress after a restart.
#include <SDL.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerState.h"
#include "game/core/Utility.h"
#include "game/menu/DressingRoom.h"
#include "support/RenderFixture.h"

namespace qxtest {
namespace {

using qx::DressingRoom;
using qx::GameManager;

class DressingRoomScenarioTest : public RenderFixture {
protected:
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
    void Tap(SDL_Keycode key) {
        Key(key, true);
        Key(key, false);
        Advance(2, 0.05f, 0.05f);
    }
    void TapPad(SDL_GameControllerButton button) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.which = 0;
            e.cbutton.button = static_cast<Uint8>(button);
            e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
            Advance(1, 0.05f, 0.05f);
        }
    }
    // A left click at the middle of `go`'s rectangle, in window pixels from the top left.
    void ClickOn(qe::GameObject* go) {
        qe::Rect r = go->GetComponent<qe::RectTransform>()->screenRect();
        int x = static_cast<int>(r.center().x), y = kHeight - static_cast<int>(r.center().y);
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = x;
                e.motion.y = y;
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = x;
                e.button.y = y;
                e.button.clicks = 1;
            }
            SDL_PushEvent(&e);
            Advance(1, 0.05f, 0.05f);
        }
    }
    static std::string Focus() {
        auto* events = qe::EventSystem::current();
        qe::GameObject* go = events ? events->selectedGameObject() : nullptr;
        return go ? go->name : std::string();
    }
    static std::string Scene() {
        auto* scene = qe::SceneManager::GetActiveScene();
        return scene ? scene->name() : std::string();
    }
};

TEST_F(DressingRoomScenarioTest, KeysPadAndMouseChooseAndBuyLooksThatStaySaved) {
    QX_REQUIRE_GRAPHICS();
    // A returning player with 20 gems and the first level driven.
    {
        qx::PlayerState state;
        state.guid = qe::Guid::NewGuid();
        state.deviceUuid = qe::Guid::NewGuid();
        state.gems = 20;
        state.bestScores["intro01"] = qx::PlayerState::Score(1, true, 300, 40, true, false, false);
        ASSERT_TRUE(state.Write(qx::Utility::DataFilePath("player_data")));
    }
    const int32_t cowboy = DressingRoom::PriceOf("headgear", "cowboy");
    ASSERT_GT(cowboy, 0);
    ASSERT_LE(cowboy, 20);
    qe::SceneManager::LoadScene("DressingRoom");
    Advance(4, 0.05f, 0.05f);
    auto* room = qe::FindObjectOfType<DressingRoom>();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->balance->text, "20");
    EXPECT_EQ(room->driver->head, "Meshes/Driver/classic/head");
    EXPECT_EQ(Focus(), "Style-explorer") << "the first look that can be chosen has the focus";

    // Down and left to the racer, Return chooses it.
    Tap(SDLK_DOWN);
    EXPECT_EQ(Focus(), "Style-racer");
    Tap(SDLK_LEFT);
    EXPECT_EQ(Focus(), "Style-neon");
    Tap(SDLK_RIGHT);
    EXPECT_EQ(Focus(), "Style-racer");
    Tap(SDLK_RETURN);
    EXPECT_EQ(GameManager::driveStyle(), "racer");
    EXPECT_EQ(room->driver->head, "Meshes/Driver/racer/head");
    EXPECT_TRUE(room->selectedStyle()->frame->activeSelf());

    // The pad's d-pad goes up a row and on to the hats tab; its A button opens it.
    TapPad(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(Focus(), "Style-explorer");
    TapPad(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(Focus(), "HeadgearTab");
    TapPad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(room->headgearPanel->activeInHierarchy());
    EXPECT_FALSE(room->driverStylesPanel->activeInHierarchy());
    EXPECT_EQ(Focus(), "Headgear-cap");

    // The cowboy hat is tried on, then bought with the Buy button.
    Tap(SDLK_RIGHT);
    EXPECT_EQ(Focus(), "Headgear-cowboy");
    Tap(SDLK_RETURN);
    EXPECT_TRUE(room->buyButton->gameObject()->activeSelf());
    EXPECT_EQ(room->buyPrice->text, std::to_string(cowboy));
    EXPECT_EQ(Focus(), "Buy");
    Tap(SDLK_RETURN);
    EXPECT_FALSE(room->buyButton->gameObject()->activeSelf());
    EXPECT_EQ(GameManager::headgear(), "cowboy");
    EXPECT_EQ(room->balance->text, std::to_string(20 - cowboy));

    // The mouse picks the helmet (free) on the open page.
    qe::GameObject* helmet = room->headgearPanel->transform()->Find("Headgear-helmet")->gameObject();
    ClickOn(helmet);
    EXPECT_EQ(GameManager::headgear(), "helmet");
    // And the cowboy hat again: owned now, so no price and no Buy button.
    ClickOn(room->headgearPanel->transform()->Find("Headgear-cowboy")->gameObject());
    EXPECT_EQ(GameManager::headgear(), "cowboy");
    EXPECT_FALSE(room->buyButton->gameObject()->activeSelf());
    EXPECT_EQ(GameManager::gems(), 20 - cowboy);

    // Escape leaves for the menu.
    Tap(SDLK_ESCAPE);
    Advance(4, 0.05f, 0.05f);
    EXPECT_EQ(Scene(), "Main");

    // Saved: the looks, the bought hat and the gems after a restart.
    Restart();
    EXPECT_EQ(GameManager::driveStyle(), "racer");
    EXPECT_EQ(GameManager::headgear(), "cowboy");
    EXPECT_TRUE(DressingRoom::Owns("headgear", "cowboy"));
    EXPECT_EQ(GameManager::gems(), 20 - cowboy);
}

}  // namespace
}  // namespace qxtest
