/*
 * Lights a row of segments to match a fuel value: Awake takes the object's children as segments,
 * and each LateUpdate activates as many of them, from the first child on, as GaugeScript::Lit
 * returns.
 */
#include "game/hud/FuelGaugeScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/hud/GaugeScript.h"

namespace qx {

QE_REGISTER_COMPONENT(FuelGaugeScript);

void FuelGaugeScript::Awake() {
    indicators.clear();
    for (qe::Transform* child : transform()->children()) indicators.emplace_back(child->gameObject());
}

void FuelGaugeScript::LateUpdate() {
    int n = static_cast<int>(indicators.size());
    int lit = GaugeScript::Lit(value, n);
    for (int i = 0; i < n; ++i)
        if (indicators[i]) indicators[i]->SetActive(i < lit);
}

void FuelGaugeScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, value);
}

}  // namespace qx
