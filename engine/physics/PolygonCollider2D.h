#pragma once
#include "engine/physics/Collider2D.h"

namespace qe {

// A simple polygon (convex or not) given by its outline points in local space.
class PolygonCollider2D final : public Collider2D {
    QE_COMPONENT(PolygonCollider2D)

    PolygonCollider2D() = default;
    PolygonCollider2D(const PolygonCollider2D&) = default;

    const std::vector<glm::vec2>& points() const { return points_; }
    void SetPoints(std::vector<glm::vec2> points);

    void Fields(FieldVisitor& v) override;

protected:
    void BuildShapes(const PointMap& map, float scale, std::vector<std::unique_ptr<b2Shape>>& out) const override;
    std::vector<glm::vec2> OutlinePoints() const override { return points_; }

private:
    std::vector<glm::vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace qe
