#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ghosts/GhostPosition.h"

namespace qx {

// Small helpers shared by the ghost recorder and player.
class GhostHelper {
public:
    GhostHelper() = delete;

    // The world pose of `transform` in ghost units: x and y times 100 and the
    // z angle (0 to 360), all truncated toward zero.
    static GhostPosition GetGhostPosition(const qe::Transform& transform);
    // Puts `object` and all its descendants, inactive ones included, on `layer`.
    static void SetLayer(qe::GameObject& object, int layer);
};

}  // namespace qx
