/*
 * Builds one Box2D circle from the radius and the object's scale, and supplies the radius that the
 * base class uses for bounds.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsConvert.h"

namespace qe {

QE_REGISTER_COMPONENT(CircleCollider2D);

void CircleCollider2D::SetRadius(float r) {
    radius_ = r;
    Refresh();
}

float CircleCollider2D::OutlineRadius() const { return radius_; }

void CircleCollider2D::Fields(FieldVisitor& v) {
    VisitField(v, "radius", radius_);
    Collider2D::Fields(v);
}

void CircleCollider2D::BuildShapes(const PointMap& map, float scale, std::vector<std::unique_ptr<b2Shape>>& out) const {
    float r = radius_ * scale;
    // Non-finite, negative and vanishingly small radii produce no shape, leaving the collider
    // without one.
    if (!std::isfinite(r) || r <= b2_linearSlop) return;
    auto shape = std::make_unique<b2CircleShape>();
    // The centre is the local origin; map moves it into the space of the shapes.
    shape->m_p = phys::ToB2(map(glm::vec2(0.0f)));
    shape->m_radius = r;
    out.push_back(std::move(shape));
}

}  // namespace qe
