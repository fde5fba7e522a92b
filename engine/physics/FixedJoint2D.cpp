/*
 * Builds a Box2D weld joint between two bodies and refreshes its spring settings from the public
 * fields, which PhysicsWorld pushes before every step.
 */
#include "engine/physics/FixedJoint2D.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsConvert.h"

namespace qe {

using namespace phys;

QE_REGISTER_COMPONENT(FixedJoint2D);

void FixedJoint2D::Fields(FieldVisitor& v) {
    AnchoredJoint2D::Fields(v);
    QE_FIELD(v, dampingRatio);
    QE_FIELD(v, frequency);
}

b2Joint* FixedJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b) {
    glm::vec2 wa, wb;
    ResolveAnchors(a, b, wa, wb);
    b2WeldJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint(ToB2(wa));
    def.localAnchorB = b->GetLocalPoint(ToB2(wb));
    // The weld holds the angle the bodies have now: with a at 10 degrees and b at 40, b stays 30
    // ahead.
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    def.collideConnected = enableCollision;
    return world.CreateJoint(&def);
}

void FixedJoint2D::PushSettings() {
    auto* j = static_cast<b2WeldJoint*>(joint());
    if (!j) return;
    float stiffness = 0.0f, damping = 0.0f;
    // Zero stiffness is Box2D's rigid weld, so a frequency of zero or less skips the conversion.
    if (frequency > 0.0f)
        b2AngularStiffness(stiffness, damping, frequency, std::max(0.0f, dampingRatio), j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
}

}  // namespace qe
