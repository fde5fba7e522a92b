/*
 * Wakes the cow's body at first sight, then counts collisions until the burst, which spawns the
 * effect, removes the object and plays the sound.
 */
#include "game/props/CowScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/props/PropEffects.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(CowScript);

void CowScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, spawnTemplate);
    QE_FIELD(v, levelManager);
    QE_FIELD(v, sfx);
}

void CowScript::OnBecameVisible() {
    if (auto* body = GetComponent<qe::Rigidbody2D>()) body->SetIsKinematic(false);
}

void CowScript::OnCollisionEnter2D(const qe::Collision2D&) {
    // Testing for equality lets the burst run only once, even if a ninth contact arrives before
    // the object is gone.
    if (++contacts_ != contactsToBreak) return;
    PropEffects::Spawn(spawnTemplate, *this);
    qe::Destroy(gameObject());
    PropEffects::Play(levelManager.get(), sfx);
}

}  // namespace qx
