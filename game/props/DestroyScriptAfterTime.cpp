/*
 * Start plays the optional sound at full volume through AudioManager and schedules the object's
 * removal, so the delay counts from Start, not from creation.
 */
#include "game/props/DestroyScriptAfterTime.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/audio/AudioManager.h"

namespace qx {

QE_REGISTER_COMPONENT(DestroyScriptAfterTime);

void DestroyScriptAfterTime::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, timeTillDestroy);
    QE_FIELD(v, destroySound);
}

void DestroyScriptAfterTime::Start() {
    if (destroySound) AudioManager::PlaySfxClip(destroySound, 1.0f);
    qe::Destroy(gameObject(), timeTillDestroy);
}

}  // namespace qx
