/*
 * Lowers the bike body's centre of mass in Awake and re-aims the swing arm by the rear wheel in
 * each Update. The drop is relative: a centre at y 0.3 ends at 0.2.
 */
#include "game/vehicles/DirtBikeScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/vehicles/PartAngles.h"

namespace qx {

QE_REGISTER_COMPONENT(DirtBikeScript);

void DirtBikeScript::Awake() {
    if (auto* body = GetComponent<qe::Rigidbody2D>())
        body->SetCenterOfMass(body->centerOfMass() - glm::vec2(0.0f, CenterOfMassDrop));
}

void DirtBikeScript::Update() {
    if (!rearWheelHandle || !rearWheel) return;
    PartAngles::PointAwayFrom(*rearWheelHandle->transform(), rearWheel->transform()->position());
}

void DirtBikeScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, rearWheelHandle);
    QE_FIELD(v, rearWheel);
}

}  // namespace qx
