/*
 * Gives a part a fresh random z angle each update, beside the x and y angles that Start captured.
 */
#include "game/vehicles/VibratingPartScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace qx {

QE_REGISTER_COMPONENT(VibratingPartScript);

void VibratingPartScript::Start() { itemRotation_ = transform()->localEulerAngles(); }

void VibratingPartScript::Update() {
    // Each roll replaces the previous z angle instead of adding to it, so the shaking cannot
    // drift.
    transform()->SetLocalEulerAngles(
        {itemRotation_.x, itemRotation_.y, qe::Random::Range(MinRotationLimit, MaxRotationLimit)});
}

void VibratingPartScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, MinRotationLimit);
    QE_FIELD(v, MaxRotationLimit);
}

}  // namespace qx
