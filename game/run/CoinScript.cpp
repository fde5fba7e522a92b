/*
 * On collection, passes its value to the level manager, if set; Fields adds that value to those of
 * the base class.
 */
#include "game/run/CoinScript.h"
#include "game/run/LevelManager.h"

#include "engine/core/ComponentRegistry.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(CoinScript);

void CoinScript::OnCollected() {
    if (levelManager) levelManager->OnCoinCollected(value);
}

void CoinScript::Fields(qe::FieldVisitor& v) {
    CollectableScript::Fields(v);
    QE_FIELD(v, value);
}

}  // namespace qx
