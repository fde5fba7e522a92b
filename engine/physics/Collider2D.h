#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/physics/Bounds2D.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace qe {

class PhysicsWorld;
class Rigidbody2D;

// Base of the 2D colliders. A collider belongs to the nearest rigid body on
// its object or above it; without one it is static where its object stands.
// Changing a setting rebuilds its shapes before the next step or query.
class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    glm::vec2 offset() const { return offset_; }
    void SetOffset(const glm::vec2& offset);
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
    bool usedByEffector() const { return usedByEffector_; }
    void SetUsedByEffector(bool used);
    float friction() const { return sharedMaterial_ ? sharedMaterial_->friction : 0.4f; }
    float bounciness() const { return sharedMaterial_ ? sharedMaterial_->bounciness : 0.0f; }

    Rigidbody2D* attachedRigidbody() const;
    // World-space box around the shape as it stands now.
    Bounds2D bounds() const;
    // Touching (or, for triggers, overlapping) another collider this step.
    bool IsTouching(const Collider2D* other) const;
    bool IsTouchingLayers(uint32_t layerMask = 0xFFFFFFFFu) const;
    bool OverlapPoint(const glm::vec2& worldPoint) const;
    // The colliders touching (or, for triggers, overlapping) this one now;
    // returns how many were added to `out`.
    int GetContacts(std::vector<Collider2D*>& out) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Engine use: marks the shapes for a rebuild.
    void Refresh();
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

protected:
    Collider2D() = default;
    Collider2D(const Collider2D& other);

    // Maps a point of this collider's local space (offset not yet applied)
    // into the space the shapes are built in.
    using PointMap = std::function<glm::vec2(const glm::vec2&)>;
    // Appends this collider's shapes; `scale` is the object's uniform scale.
    virtual void BuildShapes(const PointMap& map, float scale, std::vector<std::unique_ptr<b2Shape>>& out) const = 0;
    // Local-space outline points used for bounds (before offset).
    virtual std::vector<glm::vec2> OutlinePoints() const = 0;
    virtual float OutlineRadius() const { return 0.0f; }
    // The one-way direction when used by an enabled one-way effector, in this
    // object's local space; none otherwise.
    bool OneWayDirection(glm::vec2& dir) const;

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    glm::vec2 offset_{0.0f};
    std::shared_ptr<PhysicsMaterial2D> sharedMaterial_;
    bool usedByEffector_ = false;

    // Engine state, never copied.
    PhysicsWorld* world_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    Rigidbody2D* body_ = nullptr;   // attached body, or null when static
    b2Body* ownBody_ = nullptr;     // the static body of a collider without a rigid body
    uint64_t poseStamp_ = 0;
    bool dirty_ = false;
    bool registered_ = false;
    int layer_ = 0;                    // layer the fixtures were filtered with
    uint32_t effectorMask_ = 0xFFFFFFFFu;
    glm::vec2 builtScale_{1.0f};
    bool oneWayFiltered_ = false;      // non-edge shape filtered per contact
    glm::vec2 oneWayDir_{0.0f, 1.0f};  // in the attached body's space
    float oneWayCos_ = 0.0f;
};

}  // namespace qe
