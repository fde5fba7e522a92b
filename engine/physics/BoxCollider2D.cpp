/*
 * Builds a rectangle centred on the collider's local origin as one convex Box2D shape, using the
 * same four corners that serve for the bounds.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsConvert.h"

namespace qe {

QE_REGISTER_COMPONENT(BoxCollider2D);

void BoxCollider2D::SetSize(const glm::vec2& s) {
    size_ = s;
    Refresh();
}

void BoxCollider2D::Fields(FieldVisitor& v) {
    VisitField(v, "size", size_);
    Collider2D::Fields(v);
}

std::vector<glm::vec2> BoxCollider2D::OutlinePoints() const {
    // Size (2, 1) gives corners from (-1, -0.5) to (1, 0.5), listed counter-clockwise.
    glm::vec2 h = size_ * 0.5f;
    return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
}

void BoxCollider2D::BuildShapes(const PointMap& map, float, std::vector<std::unique_ptr<b2Shape>>& out) const {
    std::vector<b2Vec2> corners;
    for (const glm::vec2& p : OutlinePoints()) corners.push_back(phys::ToB2(map(p)));
    // When MakeConvex yields no shape, the collider simply adds none.
    if (auto shape = phys::MakeConvex(corners)) out.push_back(std::move(shape));
}

}  // namespace qe
