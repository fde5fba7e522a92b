/*
 * Drives a wheeled vehicle through motors on two hinge axles, with springs, tyre grip and air
 * torque set by upgrades. Awake finds the axles and particle systems and brakes the wheels, and
 * Start derives the working values through ApplyUpgrades. Each FixedUpdate then presses the wheels
 * down, updates the dust, tests ground contact, lets DecideDrive choose a motor mode and torque,
 * and applies them. SetMotors and Unleash are the places where the axle motors are switched, so
 * the parked state and the motors change together there.
 */
#include "game/vehicles/RustyScript.h"

#include <cmath>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "game/vehicles/DirtBikeScript.h"
#include "game/vehicles/PartAngles.h"
#include "game/vehicles/VehicleLayers.h"

namespace qx {

QE_REGISTER_COMPONENT(RustyScript);

namespace {
constexpr float Pi = 3.1415927f;

// Searches depth first and returns the first match, testing each child before its descendants. The
// root itself is not tested.
qe::GameObject* FindChild(qe::Transform* root, const char* name) {
    if (!root) return nullptr;
    for (qe::Transform* c : root->children()) {
        if (c->gameObject()->name == name) return c->gameObject();
        if (qe::GameObject* deeper = FindChild(c, name)) return deeper;
    }
    return nullptr;
}
}  // namespace

void RustyScript::Awake() {
    CarScript::Awake();
    // A target speed of zero makes a motor a brake, and the torque is how hard it holds. The front
    // holds with the engine's torque at this moment, the rear with a far larger one.
    stopEngine = {0.0f, minMotorTorque + deltaMotorTorque * engineUpdate};
    stopEngineMax = {0.0f, 10000.0f};
    const auto systems = gameObject()->GetComponentsInChildren<qe::ParticleSystem>(true);
    // Roles go by position: the first particle system found is the wheel dust and the second the
    // smoke, so their order in the object tree matters.
    rearParticles_ = systems.size() > 0 ? systems[0] : nullptr;
    smokeParticles_ = systems.size() > 1 ? systems[1] : nullptr;
    smokeParticlesEnabled_ = static_cast<bool>(smokeParticles_);
    frontAxelObject = FindChild(transform(), "axel_front");
    rearAxelObject = FindChild(transform(), "axel_rear");
    frontAxel_ = frontAxelObject ? frontAxelObject->GetComponent<qe::HingeJoint2D>() : nullptr;
    rearAxel_ = rearAxelObject ? rearAxelObject->GetComponent<qe::HingeJoint2D>() : nullptr;
    if (!frontAxel_ || !rearAxel_) qe::Log::Error(name() + ": the axles \"axel_front\" and \"axel_rear\" need hinge joints");
    // Must come last, since it needs both the brake values and the axles found above.
    Stop();
}

void RustyScript::Start() { ApplyUpgrades(); }

void RustyScript::SetParticleColor(const glm::vec4& color) {
    if (rearParticles_) rearParticles_->main.startColor = color;
}

void RustyScript::ApplyUpgrades() {
    CarScript::ApplyUpgrades();
    SetUpPhysics();
}

// Rebuilds all values that depend on upgrades from the tuning ranges, so it can run again after
// each upgrade change without adding up earlier results.
void RustyScript::SetUpPhysics() {
    const float e = engineUpdate, s = suspensionUpdate, t = tiresUpdate, f = fwdUpdate;

    // Cleared first, or a second call would append the same springs again.
    suspension_.clear();
    if (chassis)
        for (auto* spring : chassis->GetComponents<qe::SpringJoint2D>()) suspension_.emplace_back(spring);
    frontWheelCollider_ = frontWheel ? frontWheel->GetComponent<qe::CircleCollider2D>() : nullptr;
    rearWheelCollider_ = rearWheel ? rearWheel->GetComponent<qe::CircleCollider2D>() : nullptr;
    vehicleRigidBody_ = chassis ? chassis->GetComponent<qe::Rigidbody2D>() : nullptr;
    if (rearWheelCollider_)
        rearWheelCircumference = rearWheel->transform()->localScale().x * rearWheelCollider_->radius() * 2.0f * Pi;

    // Tyre grip.
    if (frontWheelCollider_ && rearWheelCollider_) {
        const auto& shared = frontWheelCollider_->sharedMaterial();
        // The material is copied because others may share it, and changing its friction in place
        // would change their grip too. Both wheels then use the one copy, based on the front
        // wheel's material.
        auto material = shared ? std::make_shared<qe::PhysicsMaterial2D>(*shared) : std::make_shared<qe::PhysicsMaterial2D>();
        material->friction = minWheelFriction + (maxWheelFriction - minWheelFriction) * t;
        frontWheelCollider_->SetSharedMaterial(material);
        rearWheelCollider_->SetSharedMaterial(material);
    }

    // Motors: the front wheel's rim turns as fast as the rear's; four-wheel
    // drive only gives the front motor its torque.
    rearEngineForward = {minMotorSpeed + deltaMotorSpeed * e, minMotorTorque + deltaMotorTorque * e};
    // Reverse is the same motor with the speed negated, at equal torque.
    rearEngineReverse = {-rearEngineForward.motorSpeed, rearEngineForward.maxMotorTorque};
    float radiusRatio = 1.0f;
    if (frontWheelCollider_ && rearWheelCollider_ && frontWheelCollider_->radius() > 0.0f)
        radiusRatio = rearWheelCollider_->radius() / frontWheelCollider_->radius();
    // With a four-wheel-drive level of 0 the front torque is 0, so that motor runs but cannot
    // push.
    frontEngineForward = {rearEngineForward.motorSpeed * radiusRatio, rearEngineForward.maxMotorTorque * f};
    frontEngineReverse = {-frontEngineForward.motorSpeed, frontEngineForward.maxMotorTorque};

    // Springs: element 0 is the rear, element 1 the front.
    if (suspension_.size() >= 2 && suspension_[0] && suspension_[1]) {
        qe::SpringJoint2D& rear = *suspension_[0];
        // Turned off so that the joint keeps the distance set below instead of working out its
        // own.
        rear.autoConfigureDistance = false;
        rear.frequency = minRearSuspFreq + deltaRearSuspFreq * s;
        rear.distance = minRearSuspLength + deltaRearSuspLength * s;
        rear.dampingRatio = minSuspensionDamping + deltaSuspensionDamping * s;
        qe::SpringJoint2D& front = *suspension_[1];
        front.autoConfigureDistance = false;
        front.frequency = minFrontSuspFreq + deltaFrontSuspFreq * s;
        front.distance = minFrontSuspLength + deltaFrontSuspLength * s;
        front.dampingRatio = rear.dampingRatio;
    } else {
        qe::Log::Error(name() + ": the chassis needs a rear and a front spring joint");
    }

    if (vehicleRigidBody_) {
        vehicleRigidBody_->SetAngularDrag(minVehicleAngularDamping + deltaVehicleAngluarDamping * s);
        // A bike's chassis keeps its lowered centre on top of the suspension's offset.
        glm::vec2 shift(0.0f);
        if (vehicleRigidBody_->GetComponent<DirtBikeScript>()) shift.y = -DirtBikeScript::CenterOfMassDrop;
        // This call sets the centre outright, so the bike's drop has to be part of the sum each
        // time.
        vehicleRigidBody_->SetCenterOfMass(centerOfMassDelta * s + shift);
    }
    // Used by DecideDrive as the size of each tilt torque.
    angularForceInAir = minAngularForceInAir + deltaAngularForceInAir * s;
}

void RustyScript::SetMotors(const qe::JointMotor2D& front, const qe::JointMotor2D& rear) {
    if (frontAxel_) {
        frontAxel_->motor = front;
        frontAxel_->useMotor = true;
    }
    if (rearAxel_) {
        rearAxel_->motor = rear;
        rearAxel_->useMotor = true;
    }
}

// Brakes both axles but leaves parked as it is. While parked is set and no control is held,
// FixedUpdate keeps this brake; otherwise the next step replaces it.
void RustyScript::Stop() { SetMotors(stopEngine, stopEngineMax); }

void RustyScript::Unleash() {
    if (frontAxel_) frontAxel_->useMotor = false;
    if (rearAxel_) rearAxel_->useMotor = false;
    parked = false;
}

// Chooses the step's motor mode and torque without touching the vehicle. Stop is handled after go,
// so with both held its motor mode wins, while their opposite air torques cancel out. Positive
// torque turns counter-clockwise.
RustyScript::Drive RustyScript::DecideDrive(bool onGround, float chassisAngle, float velocityX) const {
    Drive d;
    if (!anyControl()) {
        // A parked vehicle keeps its brake until a control is used; a moving one rolls freely.
        d.motors = parked ? Motors::Keep : Motors::Free;
        return d;
    }
    d.motors = Motors::Free;
    if (!extendedControls) {
        if (go) {
            d.motors = Motors::Forward;
            if (!onGround) d.torque += angularForceInAir;
            d.engineWorking = true;
        }
        if (stop) {
            d.motors = Motors::Reverse;
            // Body rotation can grow past a full turn after flips, so it is wrapped first: 350
            // counts as -10 and passes the test below.
            const float a = PartAngles::Wrap(chassisAngle);
            // Stop brakes while rolling forward and reverses otherwise: on the ground at angle
            // -10, a speed of 5 brakes and 0.5 reverses. In the air both branches reverse the
            // wheels and tilt the same way.
            if (a > -90.0f && velocityX > 1.0f) {
                if (onGround) {
                    d.motors = Motors::Brake;
                } else {
                    d.torque -= angularForceInAir;
                    d.engineWorking = true;
                }
            } else {
                d.engineWorking = true;
                if (!onGround) d.torque -= angularForceInAir;
            }
        }
    } else {
        // With extended controls, tilting has its own inputs and works on the ground too, and
        // braking depends on forward speed alone.
        if (go) {
            d.motors = Motors::Forward;
            d.engineWorking = true;
        }
        if (stop) {
            d.motors = Motors::Reverse;
            if (velocityX > 1.0f) d.motors = Motors::Brake;
            else d.engineWorking = true;
        }
        if (tiltForwards) d.torque -= angularForceInAir;
        if (tiltBackwards) d.torque += angularForceInAir;
    }
    return d;
}

bool RustyScript::WheelOnGround(const qe::CircleCollider2D* wheel) {
    if (!wheel) return false;
    // The contact list is a member reused between calls, so entries from the previous wheel must
    // be cleared.
    contacts_.clear();
    wheel->GetContacts(contacts_);
    for (const qe::Collider2D* other : contacts_) {
        if (other->isTrigger() || !other->gameObject()) continue;
        const int layer = other->gameObject()->layer();
        // The vehicle's own parts and its driver don't count as ground, or a wheel touching the
        // chassis would look grounded in mid-air.
        if (layer != VehicleLayers::Vehicle && layer != VehicleLayers::Driver) return true;
    }
    return false;
}

void RustyScript::FixedUpdate() {
    CarScript::FixedUpdate();
    qe::Rigidbody2D* body = vehicleRigidBody_.get();
    if (!body) return;
    const glm::vec2 velocity = body->velocity();

    // Down force grows with horizontal speed and presses both wheels.
    downForceVector = {0.0f, -std::abs(velocity.x) * downForceCoeficient};
    if (auto* rb = frontWheel ? frontWheel->GetComponent<qe::Rigidbody2D>() : nullptr) rb->AddForce(downForceVector);
    if (rearWheelBody) rearWheelBody->AddForce(downForceVector);

    // Dust from a rear wheel spinning faster than it rolls.
    if (qe::ParticleSystem* dust = rearParticles_.get()) {
        bool emitting = false;
        if (rearWheelCollider_ && rearWheelBody && rearWheelCollider_->IsTouchingLayers(1u << VehicleLayers::Ground)) {
            // Rim speed, with 10 percent added, minus travel speed: a circumference of 2.5 at 720
            // degrees per second gives 5.5, so at a speed of 5 the spin is 0.5, which means 4
            // particles per second. The absolute value lets reverse raise dust as well.
            const float spin = std::abs(rearWheelCircumference * 1.1f * rearWheelBody->angularVelocity() / 360.0f) -
                               glm::length(rearWheelBody->velocity());
            if (spin > 0.0f) {
                dust->emission.rateOverTime = qe::MinMax(spin * 8.0f, spin * 8.0f);
                dust->main.startSpeed = qe::MinMax(spin);
                emitting = true;
            }
        }
        dust->emission.enabled = emitting;
    }

    // Tested before DecideDrive, which needs this step's result; one wheel on the ground is
    // enough.
    vehicleOnGround = WheelOnGround(frontWheelCollider_.get()) || WheelOnGround(rearWheelCollider_.get());

    const Drive d = DecideDrive(vehicleOnGround, body->rotation(), velocity.x);
    switch (d.motors) {
        case Motors::Keep: break;
        case Motors::Free: Unleash(); break;
        // Unleash comes first because it clears parked and switches both motors off, and SetMotors
        // then switches them on again. In the other order the wheels would get no drive.
        case Motors::Forward: Unleash(); SetMotors(frontEngineForward, rearEngineForward); break;
        case Motors::Reverse: Unleash(); SetMotors(frontEngineReverse, rearEngineReverse); break;
        case Motors::Brake: Unleash(); SetMotors(stopEngine, stopEngineMax); break;
    }
    if (d.torque != 0.0f) body->AddTorque(d.torque);

    if (smokeParticlesEnabled_ && smokeParticles_) {
        // A working engine puffs faster and shorter: 20 particles a second living 0.3 seconds,
        // against 10 living 0.7 when idle.
        smokeParticles_->main.startLifetime = qe::MinMax(d.engineWorking ? 0.3f : 0.7f);
        smokeParticles_->emission.rateOverTime = qe::MinMax(d.engineWorking ? 20.0f : 10.0f);
    }
}

// Visits the tuning ranges after CarScript's own fields; the motor and spring values in use are
// left out, since SetUpPhysics derives them.
void RustyScript::Fields(qe::FieldVisitor& v) {
    CarScript::Fields(v);
    QE_FIELD(v, minMotorSpeed);
    QE_FIELD(v, deltaMotorSpeed);
    QE_FIELD(v, minMotorTorque);
    QE_FIELD(v, deltaMotorTorque);
    QE_FIELD(v, minFrontSuspFreq);
    QE_FIELD(v, deltaFrontSuspFreq);
    QE_FIELD(v, minRearSuspFreq);
    QE_FIELD(v, deltaRearSuspFreq);
    QE_FIELD(v, minFrontSuspLength);
    QE_FIELD(v, deltaFrontSuspLength);
    QE_FIELD(v, minRearSuspLength);
    QE_FIELD(v, deltaRearSuspLength);
    QE_FIELD(v, minSuspensionDamping);
    QE_FIELD(v, deltaSuspensionDamping);
    QE_FIELD(v, minVehicleAngularDamping);
    QE_FIELD(v, deltaVehicleAngluarDamping);
    QE_FIELD(v, minAngularForceInAir);
    QE_FIELD(v, deltaAngularForceInAir);
    QE_FIELD(v, centerOfMassDelta);
    QE_FIELD(v, minWheelFriction);
    QE_FIELD(v, maxWheelFriction);
    QE_FIELD(v, downForceCoeficient);
}

}  // namespace qx
