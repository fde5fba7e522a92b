#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/ContactPoint2D.h"

namespace qe {

class Collider2D;
class Rigidbody2D;
class GameObject;

// What a collision callback receives, from the receiving collider's side:
// `collider` / `rigidbody` / `gameObject` are the other side's.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    GameObject* gameObject = nullptr;
    std::vector<ContactPoint2D> contacts;
    // Velocity of the other side relative to the receiving side at the first
    // contact point, taken when the contact began (before the solver).
    glm::vec2 relativeVelocity{0.0f};

    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace qe
