#pragma once
#include "engine/anim/Animator.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ContentStore.h"

namespace qx {

// A rowing boat figure that follows a target along x: rows ("row" animator
// flag) while more than 3 units away, turns to face it and throws a splash
// when its animation calls `Splash`.
class BoatAnimControl final : public qe::Behaviour, public qe::IAnimationEventReceiver {
    QE_COMPONENT(BoatAnimControl)

    static constexpr float RowDistance = 3.0f;

    qe::Ref<qe::Transform> target;
    qe::Ref<qe::Transform> hat;
    qe::PrefabRef splashFX;
    float smoothTime = 2.0f;
    float rotSmoothTime = 0.5f;

    float yRotation() const { return yRotation_; }
    float rotationTarget() const { return rotationTarget_; }
    qe::Animator* animator() const { return animator_.get(); }

    // A copy of `splashFX` born at the boat and left in the scene; null without one.
    qe::GameObject* Splash();

    void Awake() override;
    void Update() override;
    void OnAnimationEvent(const qe::AnimationEvent& e) override;
    void Fields(qe::FieldVisitor& v) override;

private:
    float xVelocity_ = 0.0f;
    float yVelocity_ = 0.0f;
    float yRotation_ = 0.0f;
    float rotationTarget_ = 0.0f;
    glm::vec3 baseAngles_{0.0f};
    qe::Ref<qe::Animator> animator_;
};

}  // namespace qx
