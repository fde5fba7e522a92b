#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/platform/ContentStore.h"

namespace qe {
class Component;
}

namespace qx {

class LevelManager;

// What the breakable props do when they break: a copy of their effect
// template where they stand, and their sound through the run controller.
class PropEffects {
public:
    static void Spawn(const qe::PrefabRef& effect, const qe::Component& at, bool rotated = true);
    static void Play(LevelManager* levelManager, const std::shared_ptr<qe::AudioClip>& sfx, float volume = 1.0f);
    // Whether `go` is on the vehicle's layer ("kart").
    static bool IsVehicle(const qe::GameObject* go);
};

}  // namespace qx
