#pragma once
#include <glm/glm.hpp>

namespace qe {

class Collider2D;
class Rigidbody2D;

// Result of a ray cast; `collider` is null when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f};
    float distance = 0.0f;
    float fraction = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace qe
