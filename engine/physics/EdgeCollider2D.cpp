/*
 * Turns a polyline into Box2D shapes: separate two-sided edges normally, or a single one-sided
 * chain when OneWayDirection reports a direction.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsConvert.h"

namespace qe {

using namespace phys;

QE_REGISTER_COMPONENT(EdgeCollider2D);

void EdgeCollider2D::SetPoints(std::vector<glm::vec2> points) {
    points_ = std::move(points);
    Refresh();
}

void EdgeCollider2D::Fields(FieldVisitor& v) {
    VisitField(v, "points", points_);
    Collider2D::Fields(v);
}

void EdgeCollider2D::BuildShapes(const PointMap& map, float, std::vector<std::unique_ptr<b2Shape>>& out) const {
    std::vector<b2Vec2> raw;
    raw.reserve(points_.size());
    for (const glm::vec2& p : points_) raw.push_back(ToB2(map(p)));
    std::vector<b2Vec2> p = WeldPoints(raw, false);
    // Welding can merge points, so the count is checked afterwards; the code below relies on at
    // least two.
    if (p.size() < 2) return;

    glm::vec2 dir;
    if (OneWayDirection(dir)) {
        // Box2D chains are solid on the right of their direction of travel:
        // order the points so that side faces the effector's direction.
        b2Vec2 d = ToB2(map(dir) - map(glm::vec2(0.0f)));
        float facing = 0.0f;
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            b2Vec2 e = p[i + 1] - p[i];
            // Sums how far the right-hand sides face d. A segment (1, 0) with d = (0, 1) gives -1,
            // so the points are reversed.
            facing += e.y * d.x - e.x * d.y;
        }
        if (facing < 0.0f) std::reverse(p.begin(), p.end());
        // The neighbour points continue the end segments in a straight line, so the chain has no
        // corner at its ends.
        b2Vec2 prev = p[0] + (p[0] - p[1]);
        b2Vec2 next = p.back() + (p.back() - p[p.size() - 2]);
        auto chain = std::make_unique<b2ChainShape>();
        chain->CreateChain(p.data(), static_cast<int32>(p.size()), prev, next);
        out.push_back(std::move(chain));
        return;
    }
    // Two-sided: one edge per segment.
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        auto edge = std::make_unique<b2EdgeShape>();
        edge->SetTwoSided(p[i], p[i + 1]);
        out.push_back(std::move(edge));
    }
}

}  // namespace qe
