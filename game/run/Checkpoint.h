#pragma once
#include "game/run/CollectableScript.h"

namespace qx {

// A checkpoint marker; its distance is counted by the run controller.
class Checkpoint : public CollectableScript {
    QE_COMPONENT(Checkpoint)
    void OnCollected() override;
};

}  // namespace qx
