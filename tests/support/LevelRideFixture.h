#pragma once
#include <SDL.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameManagerImpl.h"
#include "game/core/GameSettings.h"
#include "game/core/VehicleDescriptor.h"
#include "game/run/LevelManager.h"
#include "support/RenderFixture.h"

namespace qxtest {

// A shipped level ridden with the free vehicle (or a named one) through the
// game's own start path, driven by keys pushed into SDL's queue as a keyboard would.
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

    // Starts `levelId` as the menu would, with the vehicle `vehicleId` (the free
    // one when empty); the run controller once its HUD is up, or null.
    qx::LevelManager* Start(const std::string& levelId, const std::string& vehicleId = "") {
        auto settings = qx::GameManager::settings();
        if (!settings) return nullptr;
        for (auto& l : settings->levels)
            if (l && l->identifier == levelId) qx::GameManager::SelectLevel(l);
        if (vehicleId.empty()) {
            qx::GameManager::SelectVehicle(qx::GameManagerImpl::FindVehicle(settings->freeVehicle.get()));
        } else {
            auto record = qx::VehicleDescriptor::Load(vehicleId);
            if (!record) return nullptr;
            qx::GameManager::SelectVehicle(qx::GameManagerImpl::FindVehicle(record->vehicleTemplate.get()));
        }
        // A ride before this one leaves its controller until the new level replaces it.
        qe::Ref<qx::LevelManager> previous(qe::FindObjectOfType<qx::LevelManager>());
        qe::SceneManager::LoadScene(qx::GameManager::StartGame());
        qx::LevelManager* manager = nullptr;
        AdvanceUntil(
            [&] {
                manager = nullptr;
                for (auto* m : qe::FindObjectsOfType<qx::LevelManager>())
                    if (m != previous.get()) manager = m;
                return manager && manager->ui;
            },
            600, kFrame);
        return manager && manager->ui ? manager : nullptr;
    }
};

}  // namespace qxtest
