/*
 * Floats a vehicle by putting forces on its hull body in each physics step. Start caches the body,
 * the car's controls and the total mass; FixedUpdate then measures the keel's depth and scales
 * lift, righting torque and push from it. The depth left from the previous step tells entering the
 * water from staying in it.
 */
#include "game/vehicles/AmphibiousHull.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/vehicles/BoatAnimControl.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/PartAngles.h"

namespace qx {

QE_REGISTER_COMPONENT(AmphibiousHull);

void AmphibiousHull::Start() {
    if (hull) body_ = hull->GetComponent<qe::Rigidbody2D>();
    car_ = GetComponent<CarScript>();
    if (!car_) car_ = GetComponentInParent<CarScript>();
    // Everything the water has to carry: hull, wheels, axles and driver.
    vehicleMass_ = 0.0f;
    // Summed once, so bodies added later are not carried. FixedUpdate does nothing while the sum
    // is zero.
    for (auto* b : gameObject()->GetComponentsInChildren<qe::Rigidbody2D>(true)) vehicleMass_ += b->mass();
}

float AmphibiousHull::MeasureDepth(const glm::vec2& keelWorld) const {
    static const int water = qe::LayerMask::NameToLayer("Water");
    // A draught of zero must end here: FixedUpdate divides by it once the depth is positive.
    if (water < 0 || draught <= 0.0f) return 0.0f;
    qe::Collider2D* pond = qe::PhysicsWorld::Get().OverlapPoint(keelWorld, 1u << water);
    if (!pond || !pond->isTrigger()) return 0.0f;
    // The surface is the top of the collider's box. With it at y 2.0 and the default draught, a
    // keel at 1.7 gives 0.3 and one at 1.0 gives 0.6.
    return std::clamp(pond->bounds().max.y - keelWorld.y, 0.0f, draught);
}

void AmphibiousHull::Splash() {
    if (!boat) return;
    // The wake keeps coming while propelling, so each splash clears itself away.
    if (qe::GameObject* splash = boat->Splash()) qe::Destroy(splash, splashLifetime);
}

void AmphibiousHull::FixedUpdate() {
    qe::Rigidbody2D* body = body_.get();
    if (!body || vehicleMass_ <= 0.0f) return;
    const float dt = qe::Time::fixedDeltaTime();
    const float wasDepth = depth_;
    depth_ = MeasureDepth(body->GetRelativePoint(keel));
    if (depth_ <= 0.0f) {
        wakeTimer_ = 0.0f;
        return;
    }
    const glm::vec2 velocity = body->velocity();
    if (wasDepth <= 0.0f && glm::length(velocity) >= splashSpeed) Splash();

    const float g = std::abs(qe::PhysicsWorld::Get().gravity().y);
    const float share = depth_ / draught;
    // With the defaults the lift equals the weight at a share of 0.625, a depth of 0.375.
    glm::vec2 force(0.0f, buoyancy * share * vehicleMass_ * g - heaveDamping * vehicleMass_ * velocity.y);
    body->AddTorque(-uprightTorque * share * PartAngles::Wrap(body->rotation()) * vehicleMass_);

    CarScript* car = car_.get();
    float push = 0.0f;
    // Go wins when both controls are held. By default a full engine upgrade raises the push from
    // 12 to 18.
    if (car && car->go) push = thrust * (1.0f + thrustUpgrade * car->engineUpdate);
    else if (car && car->stop) push = -reverseThrust;
    if (push != 0.0f) {
        // The push grows with depth up to half the draught: a share of 0.25 gives half of it, 0.5
        // or more all of it.
        force += body->GetRelativeVector({1.0f, 0.0f}) * (push * std::min(1.0f, share * 2.0f) * vehicleMass_);
        wakeTimer_ += dt;
        if (wakeTimer_ >= wakeInterval) {
            wakeTimer_ = 0.0f;
            Splash();
        }
    }
    body->AddForce(force);
}

void AmphibiousHull::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, hull);
    QE_FIELD(v, boat);
    QE_FIELD(v, keel);
    QE_FIELD(v, draught);
    QE_FIELD(v, buoyancy);
    QE_FIELD(v, heaveDamping);
    QE_FIELD(v, uprightTorque);
    QE_FIELD(v, thrust);
    QE_FIELD(v, thrustUpgrade);
    QE_FIELD(v, reverseThrust);
    QE_FIELD(v, splashSpeed);
    QE_FIELD(v, wakeInterval);
    QE_FIELD(v, splashLifetime);
}

}  // namespace qx
