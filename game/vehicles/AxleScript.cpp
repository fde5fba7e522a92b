/*
 * Re-aims the axle arm by its wheel's current position in each Update, and leaves it alone without
 * a wheel.
 */
#include "game/vehicles/AxleScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/vehicles/PartAngles.h"

namespace qx {

QE_REGISTER_COMPONENT(AxleScript);

void AxleScript::Update() {
    if (!wheel) return;
    PartAngles::PointAwayFrom(*transform(), wheel->transform()->position());
}

void AxleScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, wheel);
}

}  // namespace qx
