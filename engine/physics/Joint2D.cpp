/*
 * Holds what the joints share: saved fields, registration with PhysicsWorld and readings of the
 * reaction. Enabling marks the joint dirty so that the world builds it at its next sync; disabling
 * or destroying takes it out. The world sets world_ at the first marking, so a null world_ means
 * there is nothing to undo.
 */
#include "engine/physics/Joint2D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace qe {

// A copy takes the settings only and starts without a world or a simulated joint.
Joint2D::Joint2D(const Joint2D& other)
    : Behaviour(other),
      connectedBody(other.connectedBody),
      enableCollision(other.enableCollision),
      breakForce(other.breakForce),
      breakTorque(other.breakTorque) {}

Joint2D::~Joint2D() {
    if (world_) world_->RemoveJoint(this);
}

namespace {
// Documents write infinity as a negative or missing value; keep it infinite.
void VisitLimit(FieldVisitor& v, const char* name, float& x) {
    // -1 stands for infinity in both directions: a stored -1 reads back as infinite, while 0 stays
    // a real limit.
    float f = std::isfinite(x) ? x : -1.0f;
    VisitField(v, name, f);
    if (v.IsReading()) x = (std::isfinite(f) && f >= 0.0f) ? f : std::numeric_limits<float>::infinity();
}
}  // namespace

void Joint2D::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, connectedBody);
    QE_FIELD(v, enableCollision);
    VisitLimit(v, "breakForce", breakForce);
    VisitLimit(v, "breakTorque", breakTorque);
    if (v.IsReading()) Refresh();
}

void Joint2D::OnEnable() {
    broken_ = false;
    PhysicsWorld::Get().MarkDirty(this);
}

void Joint2D::OnDisable() {
    if (world_) world_->RemoveJoint(this);
}

void Joint2D::Refresh() {
    if (world_) world_->MarkDirty(this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

glm::vec2 Joint2D::reactionForce() const {
    return joint_ ? phys::ToGlm(joint_->GetReactionForce(lastInvDt_)) : glm::vec2(0.0f);
}

float Joint2D::reactionTorque() const { return joint_ ? joint_->GetReactionTorque(lastInvDt_) : 0.0f; }

}  // namespace qe
