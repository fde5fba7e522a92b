/*
 * Resolves a joint's two anchors to world points and remembers the settings they came from.
 * GeometryChanged compares the present settings with that record, so ResolveAnchors has to run
 * first for its answer to mean anything.
 */
#include "engine/physics/AnchoredJoint2D.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/Rigidbody2D.h"

namespace qe {

void AnchoredJoint2D::Fields(FieldVisitor& v) {
    Joint2D::Fields(v);
    QE_FIELD(v, anchor);
    QE_FIELD(v, connectedAnchor);
    QE_FIELD(v, autoConfigureConnectedAnchor);
}

// Anchors are in the objects' local spaces (scale included).
void AnchoredJoint2D::ResolveAnchors(b2Body*, b2Body*, glm::vec2& worldA, glm::vec2& worldB) {
    glm::vec3 wa = transform()->TransformPoint(glm::vec3(anchor, 0.0f));
    worldA = {wa.x, wa.y};
    Rigidbody2D* other = connectedBody.get();
    if (autoConfigureConnectedAnchor) {
        // Both world anchors coincide here, and connectedAnchor becomes an output: the own anchor
        // seen from the other body, or the plain world point without one.
        worldB = worldA;
        if (other) {
            glm::vec3 l = other->transform()->InverseTransformPoint(wa);
            connectedAnchor = {l.x, l.y};
        } else {
            connectedAnchor = worldA;
        }
    } else if (other) {
        glm::vec3 wb = other->transform()->TransformPoint(glm::vec3(connectedAnchor, 0.0f));
        worldB = {wb.x, wb.y};
    } else {
        worldB = connectedAnchor;
    }
    builtAnchor_ = anchor;
    builtConnectedAnchor_ = connectedAnchor;
    builtAuto_ = autoConfigureConnectedAnchor;
}

bool AnchoredJoint2D::GeometryChanged() const {
    // An automatic connectedAnchor is written by ResolveAnchors itself, so a difference in it
    // counts just when it is set by hand.
    return anchor != builtAnchor_ || autoConfigureConnectedAnchor != builtAuto_ ||
           (!autoConfigureConnectedAnchor && connectedAnchor != builtConnectedAnchor_);
}

}  // namespace qe
