/*
 * Builds a Box2D revolute joint and feeds it the motor and limit fields, turning degrees into
 * radians on the way in and back again for the readings. CreateJoint makes the joint and forgets
 * the last push. PushSettings then runs before every step and returns early while nothing has
 * changed.
 */
#include "engine/physics/HingeJoint2D.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsConvert.h"

namespace qe {

using namespace phys;

QE_REGISTER_COMPONENT(HingeJoint2D);

void HingeJoint2D::Fields(FieldVisitor& v) {
    AnchoredJoint2D::Fields(v);
    QE_FIELD(v, useMotor);
    QE_FIELD(v, motor);
    QE_FIELD(v, useLimits);
    QE_FIELD(v, limits);
}

b2Joint* HingeJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b) {
    glm::vec2 wa, wb;
    ResolveAnchors(a, b, wa, wb);
    // A new joint has none of the settings given to the old one, so the cached copy must not
    // suppress the next push.
    hasPushed_ = false;
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint(ToB2(wa));
    def.localAnchorB = b->GetLocalPoint(ToB2(wb));
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.collideConnected = enableCollision;
    return world.CreateJoint(&def);
}

void HingeJoint2D::PushSettings() {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    if (!j) return;
    // The usual step: the fields are what they were at the last push.
    if (hasPushed_ && pushed_.motor == useMotor && pushed_.limits == useLimits &&
        pushed_.motorField.motorSpeed == motor.motorSpeed && pushed_.motorField.maxMotorTorque == motor.maxMotorTorque &&
        pushed_.limitsField.min == limits.min && pushed_.limitsField.max == limits.max)
        return;
    const float speed = motor.motorSpeed * kDegToRad;
    const float torque = std::max(0.0f, motor.maxMotorTorque);
    // Box2D wants the lower limit no greater than the upper, so swapped ones are put in order: min
    // 90 and max -30 become -30 to 90.
    const float lo = std::min(limits.min, limits.max) * kDegToRad;
    const float hi = std::max(limits.min, limits.max) * kDegToRad;
    // Box2D's setters change nothing (and wake no body) when given what the
    // joint has: settings that did not change since the last step are skipped.
    if (hasPushed_ && pushed_.motor == useMotor && pushed_.limits == useLimits && pushed_.speed == speed &&
        pushed_.torque == torque && pushed_.lower == lo && pushed_.upper == hi)
        return;
    if (j->IsMotorEnabled() != useMotor) j->EnableMotor(useMotor);
    if (j->GetMotorSpeed() != speed) j->SetMotorSpeed(speed);
    if (j->GetMaxMotorTorque() != torque) j->SetMaxMotorTorque(torque);
    if (j->IsLimitEnabled() != useLimits) j->EnableLimit(useLimits);
    if (j->GetLowerLimit() != lo || j->GetUpperLimit() != hi) j->SetLimits(lo, hi);
    // Raw fields and converted values are both kept. The raw ones allow the cheap test at the top;
    // the converted ones catch edits without effect, such as a torque going from -5 to -1, both
    // clamped to 0.
    pushed_ = {useMotor, useLimits, speed, torque, lo, hi, motor, limits};
    hasPushed_ = true;
}

float HingeJoint2D::jointAngle() const {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    return j ? j->GetJointAngle() * kRadToDeg : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    return j ? j->GetJointSpeed() * kRadToDeg : 0.0f;
}

}  // namespace qe
