/*
 * Drives the hovercraft's chassis with thrust, tilt torque and down force, while the cushions
 * supply the lift. Awake finds the body and freezes it along x, and Start applies the upgrades,
 * which turn tuning ranges into the values FixedUpdate uses. Each physics step measures the height
 * above ground and shares control between thrust and tilt accordingly. The first control input
 * releases the parked craft.
 */
#include "game/vehicles/HovercraftScript.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/vehicles/HovercraftCushion.h"
#include "game/vehicles/VehicleLayers.h"

namespace qx {

QE_REGISTER_COMPONENT(HovercraftScript);

void HovercraftScript::Awake() {
    CarScript::Awake();
    // The height ray should see what the cushions see, so the mask comes from the first cushion's
    // layer, then from the layer name, then from the constant if that name is unknown.
    const int layer = !cushions.empty() && cushions.front() ? cushions.front()->gameObject()->layer()
                                                            : qe::LayerMask::NameToLayer("HovercraftCushion");
    layerToIgnore_ = qe::PhysicsWorld::Get().GetLayerCollisionMask(layer >= 0 ? layer : VehicleLayers::HovercraftCushion);
    vehicleRigidBody_ = chassis ? chassis->GetComponent<qe::Rigidbody2D>() : nullptr;
    // Parked: it may settle and turn but not move along.
    if (vehicleRigidBody_) vehicleRigidBody_->SetConstraints(qe::RigidbodyConstraints2D::FreezePositionX);
}

void HovercraftScript::Start() {
    ApplyUpgrades();
    if (vehicleRigidBody_) {
        vehicleRigidBody_->SetVelocity({0.0f, 0.0f});
        vehicleRigidBody_->SetAngularVelocity(0.0f);
    }
}

void HovercraftScript::ApplyUpgrades() {
    CarScript::ApplyUpgrades();
    const float e = engineUpdate, f = fwdUpdate, s = suspensionUpdate;
    // Each upgrade level blends linearly from minimum to maximum: thrust of 50 to 100 at level 0.5
    // gives 75.
    speedLimit_ = minSpeed + (maxSpeed - minSpeed) * e;
    acceleration_ = minAcceleration + (maxAcceleration - minAcceleration) * f;
    tiltForce_ = minTiltForce + (maxTiltForce - minTiltForce) * s;
    downForce_ = minDownForce + s * (maxDownForce - minDownForce);
    groundDistance_ = minGroundDistance + s * (maxGroundDistance - minGroundDistance);
    for (auto& cushion : cushions)
        if (cushion) cushion->autoAdjustInAir = s * autoTilt * 0.002f;
    angularDampimg_ = minAngularDamping + (maxAngluarDamping - minAngularDamping) * s;
    if (vehicleRigidBody_) {
        vehicleRigidBody_->SetAngularDrag(angularDampimg_);
        vehicleRigidBody_->SetCenterOfMass(centerOfMassDelta * s);
    }
}

void HovercraftScript::SetParticleColor(const glm::vec4& color) {
    for (auto& cushion : cushions)
        if (cushion) cushion->SetParticleSystemColor(color);
}

void HovercraftScript::Unleash() {
    if (vehicleRigidBody_) vehicleRigidBody_->SetConstraints(qe::RigidbodyConstraints2D::None);
    parked = false;
}

void HovercraftScript::Stop() {
    // Flat cushions stop lifting and levelling, and nothing in this class turns them back on.
    for (auto& cushion : cushions)
        if (cushion) cushion->flat = true;
}

void HovercraftScript::FixedUpdate() {
    CarScript::FixedUpdate();
    qe::Rigidbody2D* body = vehicleRigidBody_.get();
    if (!body) return;
    // The limit is soft: above it the drag rises from 0.3 to 1, and the speed itself is not cut.
    body->SetLinearDrag(glm::length(body->velocity()) > speedLimit_ ? 1.0f : 0.3f);

    // How far off the ground the craft is, 0 touching .. 1 airborne.
    const qe::RaycastHit2D hit =
        HovercraftCushion::GroundRay(chassis->transform()->position(), {0.0f, -1.0f}, 5.0f, layerToIgnore_);
    float d = hit ? hit.distance : 0.0f;
    // No hit, or a distance of zero, counts as full height, so the craft is then treated as
    // airborne.
    if (d == 0.0f) d = groundDistance_;
    const float ratio = groundDistance_ > 0.0f ? d / groundDistance_ : 1.0f;
    // The cube keeps tilt weak near the ground: a height of 1 with groundDistance_ 2 gives 0.125.
    airborne_ = std::clamp(ratio * ratio * ratio, 0.0f, 1.0f);

    // Applied before the control check, so the craft is pressed down while idle too.
    body->AddForce({0.0f, -downForce_});
    if (!anyControl()) return;
    if (parked) Unleash();

    const float tilt = airborne_ * tiltForce_;
    // Fully airborne, 30 percent of the thrust remains. Tilt runs the other way, from nothing on
    // the ground to its full force.
    const float thrust = acceleration_ * (1.0f - 0.7f * airborne_);
    if (go) body->AddRelativeForce({thrust, 0.0f});
    if (stop) body->AddRelativeForce({-thrust, 0.0f});
    if (!extendedControls) {
        if (go) body->AddTorque(tilt);
        if (stop) body->AddTorque(-tilt);
    } else {
        if (tiltForwards) body->AddTorque(-tilt);
        if (tiltBackwards) body->AddTorque(tilt);
    }
}

void HovercraftScript::Update() {
    // Degrees per second; with both controls held, stop wins.
    propellerSpeed_ = stop ? -2000.0f : go ? 2000.0f : 600.0f;
    if (propeller) propeller->transform()->Rotate({propellerSpeed_ * qe::Time::deltaTime(), 0.0f, 0.0f});
}

void HovercraftScript::Fields(qe::FieldVisitor& v) {
    CarScript::Fields(v);
    QE_FIELD(v, minSpeed);
    QE_FIELD(v, maxSpeed);
    QE_FIELD(v, minAcceleration);
    QE_FIELD(v, maxAcceleration);
    QE_FIELD(v, minDownForce);
    QE_FIELD(v, maxDownForce);
    QE_FIELD(v, minAngularDamping);
    QE_FIELD(v, maxAngluarDamping);
    QE_FIELD(v, minTiltForce);
    QE_FIELD(v, maxTiltForce);
    QE_FIELD(v, autoTilt);
    QE_FIELD(v, minGroundDistance);
    QE_FIELD(v, maxGroundDistance);
    QE_FIELD(v, centerOfMassDelta);
    QE_FIELD(v, propeller);
    QE_FIELD(v, cushions);
}

}  // namespace qx
