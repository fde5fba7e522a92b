/*
 * Gives UI code a rectangle whose edges count as inside for Contains, while empty() also covers
 * inverted corners.
 */
#pragma once
#include <glm/glm.hpp>

namespace qe {

// Axis-aligned rectangle (min corner, max corner).
struct Rect {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    // Disjoint inputs collapse to zero size instead of inverting: x ranges 0..10 and 20..30 give
    // 20..20.
    Rect Intersect(const Rect& o) const {
        Rect r{glm::max(min, o.min), glm::min(max, o.max)};
        if (r.max.x < r.min.x) r.max.x = r.min.x;
        if (r.max.y < r.min.y) r.max.y = r.min.y;
        return r;
    }
};

}  // namespace qe
