/*
 * Declares a collider described by a radius around its local origin.
 */
#pragma once
#include "engine/physics/Collider2D.h"

namespace qe {

class CircleCollider2D final : public Collider2D {
    QE_COMPONENT(CircleCollider2D)

    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D&) = default;

    float radius() const { return radius_; }
    void SetRadius(float r);

    void Fields(FieldVisitor& v) override;

protected:
    void BuildShapes(const PointMap& map, float scale, std::vector<std::unique_ptr<b2Shape>>& out) const override;
    // One centre point suffices: Collider2D::bounds widens each outline point by the scaled
    // OutlineRadius, which turns it into the box around the circle.
    std::vector<glm::vec2> OutlinePoints() const override { return {glm::vec2(0.0f)}; }
    float OutlineRadius() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace qe
