/*
 * Turns a value into a count of lit segments on each update and switches the indicator objects to
 * match, with that same count driving the alarm objects.
 */
#include "game/hud/GaugeScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"

namespace qx {

QE_REGISTER_COMPONENT(GaugeScript);

int GaugeScript::Lit(float value, int count) {
    // NaN and both infinities count as empty; clamp alone would let NaN through to the int cast.
    if (!std::isfinite(value)) value = 0;
    value = std::clamp(value, 0.0f, 1.0f);
    // A small tolerance keeps 0.3 × 10 from lighting a fourth segment.
    return std::clamp(static_cast<int>(std::ceil(value * static_cast<float>(count) - 1e-4f)), 0, count);
}

void GaugeScript::Update() {
    int n = static_cast<int>(indicators.size());
    int lit = Lit(value, n);
    for (int i = 0; i < n; ++i)
        if (indicators[i]) indicators[i]->SetActive(i < lit);
    int alarms = static_cast<int>(alarmIndicators.size());
    // With three alarms, lit 2 turns on the first two, while lit 4 turns all three off.
    for (int i = 0; i < alarms; ++i)
        if (alarmIndicators[i]) alarmIndicators[i]->SetActive(i < lit && lit <= alarms);
}

void GaugeScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, value);
    QE_FIELD(v, indicators);
    QE_FIELD(v, alarmIndicators);
}

}  // namespace qx
