#pragma once
#include "game/run/CollectableScript.h"

namespace qx {

// A fuel can: a full tank.
class FuelCanScript : public CollectableScript {
    QE_COMPONENT(FuelCanScript)
    void OnCollected() override;
};

}  // namespace qx
