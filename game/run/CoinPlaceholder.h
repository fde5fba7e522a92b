#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

class LevelManager;

// An empty slot of a coin group that receives one coin.
class CoinPlaceholder : public qe::Behaviour {
    QE_COMPONENT(CoinPlaceholder)
    void Spawn(LevelManager* manager, qe::GameObject* coinTemplate, int32_t value);
};

}  // namespace qx
