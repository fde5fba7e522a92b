#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "game/vehicles/CarScript.h"
#include "game/vehicles/HovercraftCushion.h"

namespace qx {

// The hovercraft: floats on cushions, is pushed along its own axis and tilted
// by torques that only work in the air.
class HovercraftScript final : public CarScript {
    QE_COMPONENT(HovercraftScript)

    float minSpeed = -1500.0f;  // speed limit range (engine upgrade)
    float maxSpeed = -1000.0f;
    float minAcceleration = 50.0f;  // thrust range (four-wheel-drive slot)
    float maxAcceleration = 100.0f;
    float minDownForce = 0.0f;  // constant downward push (suspension upgrade)
    float maxDownForce = 0.0f;
    float minAngularDamping = 0.2f;
    float maxAngluarDamping = 1.0f;
    float minTiltForce = 0.25f;
    float maxTiltForce = 1.0f;
    float autoTilt = 1.0f;  // scale of the cushions' self-levelling
    float minGroundDistance = 2.0f;  // height at which the craft counts as airborne
    float maxGroundDistance = 5.0f;
    glm::vec2 centerOfMassDelta{0.0f};
    qe::Ref<qe::GameObject> propeller;
    std::vector<qe::Ref<HovercraftCushion>> cushions;

    float propellerSpeed() const { return propellerSpeed_; }
    float speedLimit() const { return speedLimit_; }
    float acceleration() const { return acceleration_; }
    float downForce() const { return downForce_; }
    float tiltForce() const { return tiltForce_; }
    float groundDistance() const { return groundDistance_; }
    uint32_t layerToIgnore() const { return layerToIgnore_; }
    // 0 touching the ground .. 1 at `groundDistance` and above, last step.
    float airborne() const { return airborne_; }

    qe::GameObject* player() const override { return chassis.get(); }
    void ApplyUpgrades() override;
    void SetParticleColor(const glm::vec4& color) override;
    void Unleash() override;
    void Stop() override;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    qe::Ref<qe::Rigidbody2D> vehicleRigidBody_;
    float propellerSpeed_ = 600.0f;
    float speedLimit_ = 0.0f;
    float acceleration_ = 0.0f;
    float downForce_ = 0.0f;
    float angularDampimg_ = 0.0f;
    float tiltForce_ = 0.0f;
    float groundDistance_ = 2.0f;
    float airborne_ = 0.0f;
    uint32_t layerToIgnore_ = 0xFFFFFFFFu;
};

}  // namespace qx
