#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"

namespace qe {

class PhysicsWorld;
class Collider2D;

// Base of the effectors: they change how colliders marked "used by effector"
// on the same object act on others. Effectors that push bodies (area force,
// buoyancy) override Apply, which the world calls before every step.
class Effector2D : public Behaviour {
public:
    bool useColliderMask = false;
    uint32_t colliderMask = 0xFFFFFFFFu;

    virtual void Apply(PhysicsWorld&, float /*dt*/) {}

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    Effector2D() = default;
    Effector2D(const Effector2D& other)
        : Behaviour(other), useColliderMask(other.useColliderMask), colliderMask(other.colliderMask) {}
    // Rebuilds the colliders of this object that use the effector.
    void RefreshColliders();
    // The solid colliders of simulated dynamic bodies that overlap one of
    // this object's colliders used by the effector (as of the last step),
    // each once, in a stable order.
    void CollectTargets(std::vector<Collider2D*>& out) const;

private:
    friend class PhysicsWorld;
    // Mask settings the colliders were last built with.
    bool builtUseMask_ = false;
    uint32_t builtMask_ = 0xFFFFFFFFu;
    // This object's colliders, as of its components' version (a copy starts afresh).
    mutable std::vector<Collider2D*> ownColliders_;
    mutable const GameObject* ownOf_ = nullptr;
    mutable uint32_t ownVersion_ = 0;
};

}  // namespace qe
