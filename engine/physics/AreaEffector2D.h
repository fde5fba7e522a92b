#pragma once
#include <vector>

#include "engine/physics/Effector2D.h"
#include "engine/physics/EffectorSelection2D.h"

namespace qe {

// Pushes and slows the bodies overlapping this object's colliders that are
// used by the effector (usually triggers). Every physics step, before the
// solver, each solid collider of a dynamic body inside gets the force
// `forceMagnitude` along `forceAngle` (degrees; in the object's frame unless
// `useGlobalAngle`), at the body's centre of mass or at the collider's
// position. Each such body also gets the drag force −drag × mass × velocity
// and the torque −angularDrag × inertia × angular velocity (radians), once
// per body however many of its colliders are inside.
class AreaEffector2D final : public Effector2D {
    QE_COMPONENT(AreaEffector2D)

    AreaEffector2D() = default;
    AreaEffector2D(const AreaEffector2D&) = default;

    bool useGlobalAngle = false;
    float forceAngle = 0.0f;
    float forceMagnitude = 0.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    EffectorSelection2D forceTarget = EffectorSelection2D::Rigidbody;

    void Apply(PhysicsWorld& world, float dt) override;
    void Fields(FieldVisitor& v) override;

private:
    std::vector<Collider2D*> targets_;
    std::vector<const void*> dragged_;
};

}  // namespace qe
