/*
 * On collection, reports itself to the level manager and then fires the animator's "Collected"
 * trigger; either may be unset.
 */
#include "game/run/Checkpoint.h"
#include "game/run/LevelManager.h"

#include "engine/core/ComponentRegistry.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(Checkpoint);

void Checkpoint::OnCollected() {
    if (levelManager) levelManager->OnCheckpointCollected(this);
    if (animator) animator->SetTrigger("Collected");
}

}  // namespace qx
