/*
 * Instantiates a coin under the slot's transform, centred on it, and, when the coin carries a
 * CoinScript, hands it its value and the manager it reports to.
 */
#include "game/run/CoinPlaceholder.h"

#include "engine/core/ComponentRegistry.h"
#include "game/run/CoinScript.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(CoinPlaceholder);

void CoinPlaceholder::Spawn(LevelManager* manager, qe::GameObject* coinTemplate, int32_t value) {
    // Without a template the slot stays empty.
    if (!coinTemplate) return;
    qe::GameObject* coin = qe::Instantiate(coinTemplate, transform());
    coin->transform()->SetLocalPosition({0, 0, 0});
    coin->name = coinTemplate->name + " " + std::to_string(value);
    if (auto* script = coin->GetComponent<CoinScript>()) {
        script->value = value;
        script->levelManager = manager;
    }
}

}  // namespace qx
