/*
 * Reads the remote configuration once, at start, and switches the whole object off when
 * numberedWorlds is not set.
 */
#include "game/props/TrackNumberSign.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/online/ServerManager.h"

namespace qx {

QE_REGISTER_COMPONENT(TrackNumberSign);

void TrackNumberSign::Start() {
    if (!ServerManager::RemoteConfiguration().numberedWorlds) gameObject()->SetActive(false);
}

}  // namespace qx
