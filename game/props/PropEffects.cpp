/*
 * Shared helpers for the props, written so that a missing template, sound or level manager is
 * simply skipped.
 */
#include "game/props/PropEffects.h"

#include "engine/core/GameObject.h"
#include "game/run/LevelManager.h"

namespace qx {

void PropEffects::Spawn(const qe::PrefabRef& effect, const qe::Component& at, bool rotated) {
    qe::GameObject* tpl = effect.get();
    if (!tpl) return;
    const qe::Transform* t = at.transform();
    // The quaternion is given w first, so (1, 0, 0, 0) means no rotation.
    qe::Instantiate(tpl, t->position(), rotated ? t->rotation() : glm::quat(1, 0, 0, 0));
}

void PropEffects::Play(LevelManager* levelManager, const std::shared_ptr<qe::AudioClip>& sfx, float volume) {
    if (levelManager && sfx) levelManager->PlaySfxClip(sfx, volume);
}

bool PropEffects::IsVehicle(const qe::GameObject* go) {
    const int kart = qe::LayerMask::NameToLayer("kart");
    // A negative layer number matches nothing, so no object counts as the vehicle then.
    return go && kart >= 0 && go->layer() == kart;
}

}  // namespace qx
