#pragma once
#include <SDL.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameManagerImpl.h"
#include "game/core/GameSettings.h"
#include "game/run/LevelManager.h"
#include "support/RenderFixture.h"

namespace qxtest {

// A shipped level ridden with the free vehicle through the game's own start
// path, driven by keys pushed into SDL's queue as a keyboard would.
class LevelRideFixture : public RenderFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }

    // Starts `levelId` as the menu would; the run controller once its HUD is up, or null.
    qx::LevelManager* Start(const std::string& levelId) {
        auto settings = qx::GameManager::settings();
        if (!settings) return nullptr;
        for (auto& l : settings->levels)
            if (l && l->identifier == levelId) qx::GameManager::SelectLevel(l);
        qx::GameManager::SelectVehicle(qx::GameManagerImpl::FindVehicle(settings->freeVehicle.get()));
        qe::SceneManager::LoadScene(qx::GameManager::StartGame());
        qx::LevelManager* manager = nullptr;
        AdvanceUntil(
            [&] {
                manager = qe::FindObjectOfType<qx::LevelManager>();
                return manager && manager->ui;
            },
            600, kFrame);
        return manager && manager->ui ? manager : nullptr;
    }
};

}  // namespace qxtest
