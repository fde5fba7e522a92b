#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/Renderer.h"

namespace qx {

class LevelManager;

// A platform that breaks loose when the vehicle touches it (or drives into
// its trigger area) and vanishes a second later. Ghost vehicles, on their
// own layer, never set it off.
class CollapsingPlatform final : public qe::Behaviour {
    QE_COMPONENT(CollapsingPlatform)

    qe::PrefabRef platformDetachFX;
    qe::PrefabRef platformDestroyFX;
    std::shared_ptr<qe::AudioClip> audioClip;
    qe::Ref<LevelManager> levelManager;

    void Fields(qe::FieldVisitor& v) override;
    void Awake() override;
    void OnCollisionEnter2D(const qe::Collision2D& collision) override;
    void OnTriggerEnter2D(qe::Collider2D* other) override;

    bool falling() const { return static_cast<bool>(rb_); }
    qe::Rigidbody2D* body() const { return rb_.get(); }
    float waitSeconds() const { return waitSeconds_; }

private:
    void Fall(float drag, float mass);
    void Detach();
    qe::Routine FallSequence();
    static bool IsVehicle(const qe::GameObject* go);

    qe::Ref<qe::Renderer> platform_;
    float waitSeconds_ = 1.0f;
    qe::Ref<qe::Rigidbody2D> rb_;
};

}  // namespace qx
