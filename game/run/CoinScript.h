#pragma once
#include "game/run/CollectableScript.h"

namespace qx {

// A coin worth `value`.
class CoinScript : public CollectableScript {
    QE_COMPONENT(CoinScript)
    int32_t value = 50;
    void OnCollected() override;
    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
