#pragma once
#include "engine/physics/AnchoredJoint2D.h"

namespace qe {

// Holds the two bodies in their relative pose at creation; `frequency` 0 is
// rigid, otherwise the hold is springy.
class FixedJoint2D final : public AnchoredJoint2D {
    QE_COMPONENT(FixedJoint2D)

    FixedJoint2D() = default;
    FixedJoint2D(const FixedJoint2D&) = default;

    float dampingRatio = 0.0f;
    float frequency = 0.0f;

    void Fields(FieldVisitor& v) override;

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b) override;
    void PushSettings() override;
};

}  // namespace qe
