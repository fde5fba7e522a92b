#pragma once
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

namespace qx {

class BoatAnimControl;
class CarScript;

// A wheeled vehicle's boat hull. While its keel sits below a water surface the
// hull is lifted by how deep it sits, its bobbing is damped, it is turned back
// level and, with go (or stop) held, its propeller pushes it along; the
// vehicle's wheels do the rest on land. Splashes come from the boat figure:
// one when the hull hits the water fast, then a steady wake while propelling.
class AmphibiousHull final : public qe::Behaviour {
    QE_COMPONENT(AmphibiousHull)

    // The floating body (the chassis).
    qe::Ref<qe::GameObject> hull;
    // Throws the splashes; may be empty.
    qe::Ref<BoatAnimControl> boat;
    // Point of the hull, in its local space, whose depth below the surface counts.
    glm::vec2 keel{0.0f, -0.25f};
    // Depth at which the lift reaches `buoyancy`.
    float draught = 0.6f;
    // Lift at full draught, in weights of the whole vehicle (driver included).
    float buoyancy = 1.6f;
    // Damping of the hull's vertical speed while afloat, per second.
    float heaveDamping = 1.5f;
    // Torque per degree of tilt that turns a floating hull level.
    float uprightTorque = 0.15f;
    // Forward push while go is held afloat, as an acceleration of the whole vehicle;
    // the engine upgrade adds up to `thrustUpgrade` times as much again.
    float thrust = 12.0f;
    float thrustUpgrade = 0.5f;
    // Backward push while stop is held afloat, same units.
    float reverseThrust = 5.0f;
    // Least speed at which hitting the water splashes.
    float splashSpeed = 2.5f;
    // Seconds between wake splashes while propelling.
    float wakeInterval = 0.4f;
    // Seconds a splash stays in the scene.
    float splashLifetime = 1.5f;

    bool afloat() const { return depth_ > 0.0f; }
    // How deep the keel sits below the surface, 0 out of water, at most `draught`.
    float depth() const { return depth_; }

    void Start() override;
    void FixedUpdate() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    float MeasureDepth(const glm::vec2& keelWorld) const;
    void Splash();

    qe::Ref<qe::Rigidbody2D> body_;
    qe::Ref<CarScript> car_;
    float vehicleMass_ = 0.0f;
    float depth_ = 0.0f;
    float wakeTimer_ = 0.0f;
};

}  // namespace qx
