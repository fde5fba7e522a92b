/*
 * Turns physics contacts into a smash: a collision passes its squared relative speed to Hit,
 * provided the pumpkin's own renderer, or else a child's, is visible. Hit smashes at once or
 * counts, and Smash replaces the object with its spawned effect.
 */
#include "game/props/PumpkinSmash.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "game/props/PropEffects.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(PumpkinSmash);

void PumpkinSmash::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, spawnTemplate);
    QE_FIELD(v, levelManager);
    QE_FIELD(v, sfx);
    QE_FIELD(v, destroyVelocety);
}

void PumpkinSmash::OnBecameVisible() {
    if (auto* body = GetComponent<qe::Rigidbody2D>()) body->SetIsKinematic(false);
}

void PumpkinSmash::OnCollisionEnter2D(const qe::Collision2D& collision) {
    auto* renderer = GetComponent<qe::Renderer>();
    if (!renderer) renderer = gameObject()->GetComponentInChildren<qe::Renderer>();
    if (!renderer || !renderer->isVisible()) return;
    const glm::vec2 v = collision.relativeVelocity;
    Hit(v.x * v.x + v.y * v.y);
}

void PumpkinSmash::Hit(float s) {
    if (smashed_) return;
    // At the default 250, a speed of 16 (256) smashes at once; 7 (49) only counts, so a second one
    // smashes; 6 (36) counts for nothing.
    if (s > destroyVelocety) {
        Smash();
    } else if (s > 40.0f && ++hits_ >= 2) {
        Smash();
    }
}

void PumpkinSmash::Smash() {
    smashed_ = true;
    PropEffects::Spawn(spawnTemplate, *this);
    qe::Destroy(gameObject());
    PropEffects::Play(levelManager.get(), sfx);
}

}  // namespace qx
