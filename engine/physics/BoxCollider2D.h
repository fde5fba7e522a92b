/*
 * Declares a collider whose single setting is its full width and height, from which both the
 * simulated shape and the outline are derived.
 */
#pragma once
#include "engine/physics/Collider2D.h"

namespace qe {

class BoxCollider2D final : public Collider2D {
    QE_COMPONENT(BoxCollider2D)

    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D&) = default;

    glm::vec2 size() const { return size_; }
    void SetSize(const glm::vec2& s);

    void Fields(FieldVisitor& v) override;

protected:
    void BuildShapes(const PointMap& map, float scale, std::vector<std::unique_ptr<b2Shape>>& out) const override;
    std::vector<glm::vec2> OutlinePoints() const override;

private:
    // Full extents, not half: the default box spans -0.5 to 0.5.
    glm::vec2 size_{1.0f, 1.0f};
};

}  // namespace qe
