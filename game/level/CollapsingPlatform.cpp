/*
 * Turns a touch by the vehicle into a one-time fall. Either contact callback leads to Fall, which
 * starts the timed removal, makes the body dynamic and plays the detach effects. Storing the body
 * in rb_ is what makes falling() true, so later contacts are ignored and the removal is started
 * once.
 */
#include "game/level/CollapsingPlatform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/MeshRenderer.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(CollapsingPlatform);

void CollapsingPlatform::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, platformDetachFX);
    QE_FIELD(v, platformDestroyFX);
    QE_FIELD(v, audioClip);
    QE_FIELD(v, levelManager);
}

void CollapsingPlatform::Awake() {
    qe::Transform* t = transform();
    // With children present, the first child's renderer stands for the platform and may be null;
    // the detach effect then uses this object's own transform, and the final effects are skipped.
    if (t->childCount() > 0) platform_ = t->GetChild(0)->gameObject()->GetComponent<qe::Renderer>();
    else platform_ = gameObject()->AddComponent<qe::MeshRenderer>();
}

bool CollapsingPlatform::IsVehicle(const qe::GameObject* go) {
    const int kart = qe::LayerMask::NameToLayer("kart");
    return go && kart >= 0 && go->layer() == kart;
}

void CollapsingPlatform::OnCollisionEnter2D(const qe::Collision2D& collision) {
    if (falling() || !IsVehicle(collision.gameObject)) return;
    Fall(5.0f, -1.0f);
}

void CollapsingPlatform::OnTriggerEnter2D(qe::Collider2D* other) {
    if (falling() || !other || !IsVehicle(other->gameObject())) return;
    Fall(0.01f, 0.01f);
}

void CollapsingPlatform::Fall(float drag, float mass) {
    StartCoroutine(FallSequence());
    auto* body = gameObject()->GetComponent<qe::Rigidbody2D>();
    if (!body) body = gameObject()->AddComponent<qe::Rigidbody2D>();
    body->SetBodyType(qe::RigidbodyType2D::Dynamic);
    body->SetLinearDrag(drag);
    // The collision path passes -1 to keep the body's own mass; the trigger path sets 0.01.
    if (mass > 0.0f) body->SetMass(mass);
    rb_ = body;
    Detach();
}

void CollapsingPlatform::Detach() {
    qe::Transform* at = platform_ ? platform_->transform() : transform();
    if (qe::GameObject* fx = platformDetachFX.get()) qe::Instantiate(fx, at->position(), at->rotation());
    if (levelManager && audioClip) levelManager->PlaySfxClip(audioClip, qe::Random::Range(0.4f, 1.0f));
}

qe::Routine CollapsingPlatform::FallSequence() {
    co_await qe::WaitForSeconds{waitSeconds_};
    qe::Transform* at = platform_ ? platform_->transform() : transform();
    // The final effects play only if the platform is being drawn; the object is destroyed either
    // way.
    if (platform_ && platform_->isVisible()) {
        if (qe::GameObject* fx = platformDestroyFX.get()) qe::Instantiate(fx, at->position(), at->rotation());
        if (levelManager && audioClip) levelManager->PlaySfxClip(audioClip, qe::Random::Range(0.4f, 1.0f));
    }
    qe::Destroy(gameObject());
}

}  // namespace qx
