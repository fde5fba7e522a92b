/*
 * Moves a boat figure after its target along x and turns it to face that way, both through
 * smoothing whose velocities are kept between frames. Awake records the authored angles that each
 * Update builds on. Splashes are made on request, either by the animation event or by a direct
 * caller such as a hull.
 */
#include "game/vehicles/BoatAnimControl.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "game/camera/CameraScript.h"

namespace qx {

QE_REGISTER_COMPONENT(BoatAnimControl);

namespace {

// Shortest signed difference from `from` to `to`, in degrees.
float DeltaAngle(float from, float to) {
    // The remainder lies between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, which becomes 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace

void BoatAnimControl::Awake() {
    animator_ = GetComponent<qe::Animator>();
    if (!animator_) animator_ = GetComponentInChildren<qe::Animator>();
    baseAngles_ = transform()->localEulerAngles();
    yRotation_ = baseAngles_.y;
}

void BoatAnimControl::Update() {
    if (!target) return;
    const float dt = qe::Time::deltaTime();
    const glm::vec3 me = transform()->position();
    const float tx = target->position().x;

    glm::vec3 p = me;
    p.x = CameraScript::SmoothDamp(me.x, tx, xVelocity_, smoothTime, dt);
    transform()->SetPosition(p);

    // Uses the distance from before this frame's move.
    if (animator_ && animator_->HasParameter("row")) animator_->SetBool("row", std::abs(tx - me.x) > RowDistance);

    rotationTarget_ = me.x - tx >= 0.0f ? 0.0f : 180.0f;
    // Smoothed along the shorter way round, so 0 to 180 and back never spins.
    const float goal = yRotation_ + DeltaAngle(yRotation_, rotationTarget_);
    yRotation_ = CameraScript::SmoothDamp(yRotation_, goal, yVelocity_, rotSmoothTime, dt);
    // x and z as authored: reading them back from the turned rotation could
    // give an equivalent but different triple.
    transform()->SetLocalEulerAngles({baseAngles_.x, yRotation_, baseAngles_.z});
}

qe::GameObject* BoatAnimControl::Splash() {
    qe::GameObject* fx = splashFX.get();
    if (!fx) return nullptr;
    // Starts as a child so that zero local position and angles put it exactly on the boat.
    qe::GameObject* copy = qe::Instantiate(fx, transform());
    if (!copy) return nullptr;
    copy->transform()->SetLocalPosition(glm::vec3(0.0f));
    copy->transform()->SetLocalEulerAngles(glm::vec3(0.0f));
    // Detached before the scale is set, so the copy ends at scale 1 whatever the boat's own scale,
    // and no longer follows the boat.
    copy->transform()->SetParent(nullptr, true);
    copy->transform()->SetLocalScale(glm::vec3(1.0f));
    return copy;
}

void BoatAnimControl::OnAnimationEvent(const qe::AnimationEvent& e) {
    if (e.functionName == "Splash") Splash();
}

void BoatAnimControl::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, target);
    QE_FIELD(v, hat);
    QE_FIELD(v, splashFX);
    QE_FIELD(v, smoothTime);
    QE_FIELD(v, rotSmoothTime);
}

}  // namespace qx
