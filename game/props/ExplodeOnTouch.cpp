/*
 * Lets the first vehicle to enter the trigger set off the effect, the object's removal and the
 * sound.
 */
#include "game/props/ExplodeOnTouch.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/props/PropEffects.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(ExplodeOnTouch);

void ExplodeOnTouch::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, spawnTemplate);
    QE_FIELD(v, levelManager);
    QE_FIELD(v, sfx);
}

void ExplodeOnTouch::OnTriggerEnter2D(qe::Collider2D* other) {
    if (gone_) return;
    if (!other || !PropEffects::IsVehicle(other->gameObject())) return;
    // Set only after the vehicle check, so other colliders don't use up the explosion, and a
    // second entry can't repeat it.
    gone_ = true;
    PropEffects::Spawn(spawnTemplate, *this);
    qe::Destroy(gameObject());
    PropEffects::Play(levelManager.get(), sfx);
}

}  // namespace qx
