#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/JointMotor2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/vehicles/CarScript.h"

namespace qx {

// The wheeled vehicle: a chassis on two sprung axles whose hinges drive the
// wheels with motors.
class RustyScript final : public CarScript {
    QE_COMPONENT(RustyScript)

    // Tuning: value at upgrade level 1 (min) and the change up to level 11 (delta).
    float minMotorSpeed = -1500.0f;  // degrees per second; negative drives toward +x
    float deltaMotorSpeed = -1000.0f;
    float minMotorTorque = 50.0f;
    float deltaMotorTorque = 100.0f;
    float minFrontSuspFreq = 8.0f;
    float deltaFrontSuspFreq = 4.0f;
    float minRearSuspFreq = 8.0f;
    float deltaRearSuspFreq = 4.0f;
    float minFrontSuspLength = 0.3f;
    float deltaFrontSuspLength = -0.05f;
    float minRearSuspLength = 0.3f;
    float deltaRearSuspLength = -0.05f;
    float minSuspensionDamping = 1.0f;
    float deltaSuspensionDamping = 2.0f;
    float minVehicleAngularDamping = 0.2f;
    float deltaVehicleAngluarDamping = 1.0f;
    float minAngularForceInAir = 0.25f;
    float deltaAngularForceInAir = 1.0f;
    glm::vec2 centerOfMassDelta{0.0f};
    float minWheelFriction = 0.3f;
    float maxWheelFriction = 0.9f;
    float downForceCoeficient = 0.0f;

    // The dust thrown up by a spinning rear wheel and the exhaust smoke: the
    // first and second particle systems of the vehicle (depth first).
    qe::ParticleSystem* rearParticles() const { return rearParticles_.get(); }
    qe::ParticleSystem* smokeParticles() const { return smokeParticles_.get(); }
    bool smokeParticlesEnabled() const { return smokeParticlesEnabled_; }

    // What the controls do in one physics step.
    enum class Motors { Keep, Free, Forward, Reverse, Brake };
    struct Drive {
        Motors motors = Motors::Keep;
        float torque = 0.0f;        // on the chassis, counter-clockwise positive
        bool engineWorking = false;  // drives the exhaust smoke
    };
    // The controls' effect for the chassis angle (degrees) and x velocity.
    Drive DecideDrive(bool onGround, float chassisAngle, float velocityX) const;

    // Derived state.
    bool vehicleOnGround = false;
    float rearWheelCircumference = 0.0f;
    float angularForceInAir = 0.0f;
    glm::vec2 downForceVector{0.0f};
    qe::JointMotor2D rearEngineForward, rearEngineReverse, frontEngineForward, frontEngineReverse;
    qe::JointMotor2D stopEngine, stopEngineMax;

    qe::HingeJoint2D* rearAxel() const { return rearAxel_; }
    qe::HingeJoint2D* frontAxel() const { return frontAxel_; }
    const std::vector<qe::Ref<qe::SpringJoint2D>>& suspension() const { return suspension_; }
    qe::Rigidbody2D* vehicleRigidBody() const { return vehicleRigidBody_; }

    qe::GameObject* player() const override { return chassis.get(); }
    void ApplyUpgrades() override;
    void SetParticleColor(const glm::vec4& color) override;
    void Unleash() override;
    void Stop() override;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    void SetMotors(const qe::JointMotor2D& front, const qe::JointMotor2D& rear);
    void SetUpPhysics();
    // Whether a wheel stands on something solid that is not the vehicle or
    // its driver (trigger areas such as coins do not hold a wheel up).
    bool WheelOnGround(const qe::CircleCollider2D* wheel);

    qe::Ref<qe::HingeJoint2D> rearAxel_, frontAxel_;
    std::vector<qe::Ref<qe::SpringJoint2D>> suspension_;
    qe::Ref<qe::Rigidbody2D> vehicleRigidBody_;
    qe::Ref<qe::CircleCollider2D> frontWheelCollider_, rearWheelCollider_;
    qe::Ref<qe::ParticleSystem> rearParticles_, smokeParticles_;
    bool smokeParticlesEnabled_ = false;
    std::vector<qe::Collider2D*> contacts_;  // reused every step
};

}  // namespace qx
