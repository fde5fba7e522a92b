/*
 * Passes a collected fuel can on to the level manager, if it has been given one.
 */
#include "game/run/FuelCanScript.h"
#include "game/run/LevelManager.h"

#include "engine/core/ComponentRegistry.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(FuelCanScript);

void FuelCanScript::OnCollected() {
    if (levelManager) levelManager->OnFuelCanCollected(this);
}

}  // namespace qx
