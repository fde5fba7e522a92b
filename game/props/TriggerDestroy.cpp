/*
 * Destroys its object the first time another collider enters its trigger, leaving a spawned effect
 * and a sound played through the level manager.
 */
#include "game/props/TriggerDestroy.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/props/PropEffects.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(TriggerDestroy);

void TriggerDestroy::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, spawnTemplate);
    QE_FIELD(v, levelManager);
    QE_FIELD(v, sfx);
}

void TriggerDestroy::OnTriggerEnter2D(qe::Collider2D* other) {
    if (gone_) return;
    if (!other) return;
    // Set before the effects, so a second collider entering cannot spawn them twice.
    gone_ = true;
    PropEffects::Spawn(spawnTemplate, *this);
    qe::Destroy(gameObject());
    PropEffects::Play(levelManager.get(), sfx);
}

}  // namespace qx
