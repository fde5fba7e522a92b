#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/ContentStore.h"
#include "game/level/LevelRect.h"

namespace qe {
class Collider2D;
}

namespace qx {

class LevelManager;

// The splash of water and oil areas when a body falls in fast enough: the
// effect at the surface, its strength carried in the effect's y angle, and
// the sound while the area is on screen; at most one a second per area.
class LiquidSplash {
public:
    // Returns whether it splashed; `nextSplash` is the area's time from which
    // the next splash is allowed.
    static bool OnEnter(qe::Behaviour& area, qe::Collider2D* entering, const LevelRect& rect,
                        float impactThreshold, float& nextSplash, const qe::PrefabRef& effect,
                        const std::shared_ptr<qe::AudioClip>& sfx, LevelManager* levelManager);
};

}  // namespace qx
