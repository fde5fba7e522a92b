#pragma once
#include "engine/physics/Collider2D.h"

namespace qe {

// A polyline. Two-sided on its own; used by a one-way platform effector it
// holds bodies only on the side the effector faces.
class EdgeCollider2D final : public Collider2D {
    QE_COMPONENT(EdgeCollider2D)

    EdgeCollider2D() = default;
    EdgeCollider2D(const EdgeCollider2D&) = default;

    const std::vector<glm::vec2>& points() const { return points_; }
    void SetPoints(std::vector<glm::vec2> points);
    int pointCount() const { return static_cast<int>(points_.size()); }

    void Fields(FieldVisitor& v) override;

protected:
    void BuildShapes(const PointMap& map, float scale, std::vector<std::unique_ptr<b2Shape>>& out) const override;
    std::vector<glm::vec2> OutlinePoints() const override { return points_; }

private:
    std::vector<glm::vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace qe
