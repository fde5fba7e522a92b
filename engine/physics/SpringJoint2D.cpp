#include "engine/physics/SpringJoint2D.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsConvert.h"

namespace qe {

using namespace phys;

QE_REGISTER_COMPONENT(SpringJoint2D);

void SpringJoint2D::Fields(FieldVisitor& v) {
    AnchoredJoint2D::Fields(v);
    QE_FIELD(v, distance);
    QE_FIELD(v, autoConfigureDistance);
    QE_FIELD(v, dampingRatio);
    QE_FIELD(v, frequency);
}

b2Joint* SpringJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b) {
    glm::vec2 wa, wb;
    ResolveAnchors(a, b, wa, wb);
    if (autoConfigureDistance) distance = glm::length(wb - wa);
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint(ToB2(wa));
    def.localAnchorB = b->GetLocalPoint(ToB2(wb));
    def.length = std::max(distance, b2_linearSlop);
    def.collideConnected = enableCollision;
    auto* j = static_cast<b2DistanceJoint*>(world.CreateJoint(&def));
    return j;
}

namespace {
constexpr float kUnboundedLength = 1.0e6f;  // far beyond any level's size, finite when scaled by the step rate
}

void SpringJoint2D::PushSettings() {
    auto* j = static_cast<b2DistanceJoint*>(joint());
    if (!j) return;
    float len = std::max(std::isfinite(distance) ? distance : 0.0f, b2_linearSlop);
    if (j->GetLength() != len) j->SetLength(len);
    if (frequency > 0.0f) {
        // A spring: free to stretch and compress around its rest length.
        float stiffness = 0.0f, damping = 0.0f;
        b2LinearStiffness(stiffness, damping, frequency, std::max(0.0f, dampingRatio), j->GetBodyA(), j->GetBodyB());
        j->SetMinLength(0.0f);
        // No upper limit in practice. Box2D scales the slack to the upper limit by
        // the step rate, so FLT_MAX overflowed to infinity, and with both bodies
        // kinematic (zero mass) 0 * inf filled the joint's bodies with NaN.
        j->SetMaxLength(kUnboundedLength);
        j->SetStiffness(stiffness);
        j->SetDamping(damping);
    } else {
        j->SetMinLength(len);
        j->SetMaxLength(len);
        j->SetStiffness(0.0f);
        j->SetDamping(0.0f);
    }
}

}  // namespace qe
