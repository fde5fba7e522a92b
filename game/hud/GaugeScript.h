#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

// A segmented gauge: lights round-up(value × n) of its n indicators; the
// alarm segments light only while the lit count is within their range.
class GaugeScript : public qe::Behaviour {
    QE_COMPONENT(GaugeScript)

    float value = 1;
    std::vector<qe::Ref<qe::GameObject>> indicators;
    std::vector<qe::Ref<qe::GameObject>> alarmIndicators;

    void Update() override;
    void Fields(qe::FieldVisitor& v) override;
    // Number of indicators lit for a value (clamped to 0..1).
    static int Lit(float value, int count);
};

}  // namespace qx
