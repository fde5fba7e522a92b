#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Effector2D.h"

namespace qe {

// A liquid below a horizontal surface at `surfaceLevel` (local y of this
// object). Every physics step, before the solver, each solid collider of a
// dynamic body overlapping this object's colliders used by the effector
// gets, for the part A of its area below the surface (centroid c, fraction f
// of its whole area):
//   buoyancy  −density × A × gravity, at c;
//   drag      −linearDrag × f × mass × (velocity at c), at c;
//   torque    −angularDrag × f × inertia × angular velocity (radians);
//   flow      flowMagnitude × f along flowAngle (degrees, world frame), at c.
// Circles and polygons (boxes) displace liquid; edges do not.
class BuoyancyEffector2D final : public Effector2D {
    QE_COMPONENT(BuoyancyEffector2D)

    BuoyancyEffector2D() = default;
    BuoyancyEffector2D(const BuoyancyEffector2D&) = default;

    float surfaceLevel = 0.0f;
    float density = 2.0f;
    float linearDrag = 1.0f;
    float angularDrag = 0.1f;
    float flowAngle = 0.0f;
    float flowMagnitude = 0.0f;

    // The surface's world y.
    float SurfaceY() const;
    // The area of `collider` below the world line y = surface, and its
    // centroid (engine use, and tests).
    static float Submerged(const Collider2D* collider, float surface, glm::vec2& centroid, float* wholeArea = nullptr);

    void Apply(PhysicsWorld& world, float dt) override;
    void Fields(FieldVisitor& v) override;

private:
    std::vector<Collider2D*> targets_;
};

}  // namespace qe
