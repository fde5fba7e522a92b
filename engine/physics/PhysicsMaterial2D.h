#pragma once
#include "engine/platform/ContentStore.h"

namespace qe {

// Friction and bounce of a collider's surface. Shared between colliders; a
// collider without one uses the defaults.
class PhysicsMaterial2D final : public Asset {
    QE_ASSET(PhysicsMaterial2D)

    PhysicsMaterial2D() = default;
    PhysicsMaterial2D(float f, float b) : friction(f), bounciness(b) {}

    float friction = 0.4f;
    float bounciness = 0.0f;

    void Fields(FieldVisitor& v) override {
        QE_FIELD(v, friction);
        QE_FIELD(v, bounciness);
    }
};

}  // namespace qe
