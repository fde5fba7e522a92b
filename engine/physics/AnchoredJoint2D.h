#pragma once
#include "engine/physics/Joint2D.h"

namespace qe {

// A joint with an anchor on each body: `anchor` in the own body's local
// space, `connectedAnchor` in the connected body's (world space without one).
// With `autoConfigureConnectedAnchor` the connected anchor is placed where
// the own anchor is when the joint is created.
class AnchoredJoint2D : public Joint2D {
public:
    glm::vec2 anchor{0.0f};
    glm::vec2 connectedAnchor{0.0f};
    bool autoConfigureConnectedAnchor = true;

    void Fields(FieldVisitor& v) override;

protected:
    AnchoredJoint2D() = default;
    AnchoredJoint2D(const AnchoredJoint2D&) = default;
    // World positions of both anchors, configuring the connected one if asked.
    void ResolveAnchors(b2Body* a, b2Body* b, glm::vec2& worldA, glm::vec2& worldB);
    bool GeometryChanged() const override;

private:
    glm::vec2 builtAnchor_{0.0f};
    glm::vec2 builtConnectedAnchor_{0.0f};
    bool builtAuto_ = true;
};

}  // namespace qe
