#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

// A fuel gauge whose segments are its children: late every frame the first
// round-up(value × n) of them show.
class FuelGaugeScript : public qe::Behaviour {
    QE_COMPONENT(FuelGaugeScript)

    float value = 1;
    std::vector<qe::Ref<qe::GameObject>> indicators;

    void Awake() override;
    void LateUpdate() override;
    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
