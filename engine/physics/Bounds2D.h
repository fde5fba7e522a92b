#pragma once
#include <glm/glm.hpp>

namespace qe {

// Axis-aligned box in world space.
struct Bounds2D {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 center() const { return (min + max) * 0.5f; }
    glm::vec2 size() const { return max - min; }
};

}  // namespace qe
