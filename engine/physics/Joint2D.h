#pragma once
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"

class b2Body;
class b2Joint;
class b2World;

namespace qe {

class PhysicsWorld;

// Base of the joints. A joint sits on an object with a rigid body and ties it
// to `connectedBody` (or to a fixed point of the world when that is empty).
// Settings are public fields, applied to the simulation before every step.
// When the reaction force or torque after a step exceeds the break limit,
// the joint breaks: OnJointBreak2D goes to the object's behaviours and the
// joint component is destroyed.
class Joint2D : public Behaviour {
public:
    ~Joint2D() override;

    Ref<Rigidbody2D> connectedBody;
    bool enableCollision = false;
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();

    Rigidbody2D* attachedRigidbody() const;
    // Reaction of the last step (zero when the joint is not simulated).
    glm::vec2 reactionForce() const;
    float reactionTorque() const;
    bool broken() const { return broken_; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Engine use.
    b2Joint* joint() const { return joint_; }

protected:
    Joint2D() = default;
    Joint2D(const Joint2D& other);
    virtual b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b) = 0;
    virtual void PushSettings() {}
    // True when settings that shape the simulated joint changed since it was made.
    virtual bool GeometryChanged() const { return false; }
    // Rebuilds the simulated joint before the next step.
    void Refresh();

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    bool dirty_ = false;
    bool broken_ = false;
    float lastInvDt_ = 50.0f;
    const void* builtFor_ = nullptr;  // connected body the joint was last built for
};

}  // namespace qe
