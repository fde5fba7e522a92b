#pragma once
#include <glm/glm.hpp>

namespace qe {

// One point of a contact manifold in world space. `normal` points from the
// other collider toward the receiving one.
struct ContactPoint2D {
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f};
    float separation = 0.0f;
};

}  // namespace qe
