#pragma once
#include "engine/physics/AnchoredJoint2D.h"

namespace qe {

// A damped spring between the anchors with rest length `distance`.
// `frequency` 0 makes the link rigid.
class SpringJoint2D final : public AnchoredJoint2D {
    QE_COMPONENT(SpringJoint2D)

    // Springs start with the connected anchor at the connected body's origin.
    SpringJoint2D() { autoConfigureConnectedAnchor = false; }
    SpringJoint2D(const SpringJoint2D&) = default;

    float distance = 1.0f;
    bool autoConfigureDistance = true;
    float dampingRatio = 0.0f;
    float frequency = 1.0f;

    void Fields(FieldVisitor& v) override;

protected:
    b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b) override;
    void PushSettings() override;
};

}  // namespace qe
