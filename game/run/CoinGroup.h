#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

class LevelManager;

// A group of coin slots along the track.
class CoinGroup : public qe::Behaviour {
    QE_COMPONENT(CoinGroup)
    // Mid-point between the smallest and largest x of its direct children.
    float position() const;
    // Fills the slots from the last one backwards; returns the value not placed.
    int32_t Spawn(LevelManager* manager, qe::GameObject* gold, qe::GameObject* silver, qe::GameObject* bronze,
                  int32_t value);
};

}  // namespace qx
