#include "game/tutorial/Instructor.h"

#include "game/core/GameManager.h"
#include "game/online/ServerManager.h"

namespace qx {

bool Instructor::IsTutorialCompleted() {
    return GameManager::CompletedLevelCount() >= ServerManager::RemoteConfiguration().tutorialLength;
}

}  // namespace qx
