#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ContentStore.h"
#include "engine/physics/Rigidbody2D.h"

namespace qx {

class CarScript;
class Headgear;

// On the driver's head: a contact with anything not exempt throws the driver
// out of the vehicle, knocks the hat off and plays the head-smash effect and
// sound. Also mounts the driver's hat.
class HeadCollisionScript final : public qe::Behaviour {
    QE_COMPONENT(HeadCollisionScript)

    static constexpr const char* DontKillTag = "DontKill";

    // The vehicle's root object.
    qe::Ref<qe::GameObject> car;
    // Effect spawned at the impact point (optional).
    qe::PrefabRef headSmashFX;
    // The head-smash sound (optional).
    std::shared_ptr<qe::AudioClip> headSmash;
    // Where the hat sits.
    qe::Ref<qe::Transform> hatPosition;

    // Mounts a copy of the headgear's hat, replacing any hat; nothing leaves the head bare.
    void SetHat(const Headgear* headgear);
    // Lets the hat fall off as a free body.
    void DetachHat();

    qe::GameObject* hatInstance() const { return hatInstance_.get(); }
    bool hatDetached() const { return hatDetached_; }
    bool playSoundFx() const { return playSoundFx_; }
    float impact() const { return impact_; }
    // Weight of the hat's wobble shape, for its renderer.
    float hatWobble() const { return hatWobble_; }

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const qe::Collision2D& collision) override;
    void Fields(qe::FieldVisitor& v) override;

private:
    qe::Routine EnableSoundAfterDelay();

    qe::Ref<CarScript> script_;
    qe::Ref<qe::Rigidbody2D> body_;
    qe::Ref<qe::GameObject> hatInstance_;
    bool hatDetached_ = false;
    bool playSoundFx_ = true;
    float impact_ = 0.0f;
    float hatWobble_ = 0.0f;
};

}  // namespace qx
