#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/RigidbodyType2D.h"

class b2Body;
class b2Joint;

namespace qe {

class PhysicsWorld;

// A 2D rigid body. Colliders on its object and on descendants without a body
// of their own make up its shape. Angles are degrees. Settings take effect at
// once when the body exists; velocity, forces and moves act on the next step.
class Rigidbody2D final : public Component {
    QE_COMPONENT(Rigidbody2D)

    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    // Kinematic, or back to dynamic.
    void SetIsKinematic(bool kinematic) {
        SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }

    float mass() const { return mass_; }
    void SetMass(float mass);
    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    // RigidbodyConstraints2D bits.
    int constraints() const { return constraints_; }
    void SetConstraints(int constraints);
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    // Local centre of mass; set explicitly it stays until ResetCenterOfMass.
    glm::vec2 centerOfMass() const;
    void SetCenterOfMass(const glm::vec2& local);
    void ResetCenterOfMass();
    glm::vec2 worldCenterOfMass() const;
    float inertia() const;

    glm::vec2 velocity() const;
    void SetVelocity(const glm::vec2& v);
    // Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    glm::vec2 GetPointVelocity(const glm::vec2& worldPoint) const;

    glm::vec2 position() const;
    float rotation() const;  // degrees
    // Teleports the body (keeps its velocity).
    void SetPosition(const glm::vec2& p);
    void SetRotation(float degrees);
    // Moves a body to the pose by the next step, sweeping through what lies between.
    void MovePosition(const glm::vec2& p);
    void MoveRotation(float degrees);

    void AddForce(const glm::vec2& force, ForceMode2D mode = ForceMode2D::Force);
    void AddRelativeForce(const glm::vec2& localForce, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(const glm::vec2& force, const glm::vec2& worldPoint,
                            ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    glm::vec2 GetRelativePoint(const glm::vec2& local) const;
    glm::vec2 GetPoint(const glm::vec2& world) const;
    glm::vec2 GetRelativeVector(const glm::vec2& local) const;

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Engine use.
    b2Body* body() const { return body_; }

private:
    friend class PhysicsWorld;
    void ApplySettings();

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1.0f;
    int constraints_ = 0;
    bool simulated_ = true;
    glm::vec2 customCenter_{0.0f};
    bool hasCustomCenter_ = false;
    // Velocities kept while no simulated body exists.
    glm::vec2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;

    // Engine state, never copied.
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    b2Joint* constraintJoint_ = nullptr;
    uint64_t poseStamp_ = 0;
    int depth_ = 0;
    [[maybe_unused]] bool massDirty_ = true;
    bool hasMove_ = false, hasMoveRotation_ = false;
    glm::vec2 movePosition_{0.0f};
    float moveRotation_ = 0.0f;
};

}  // namespace qe
