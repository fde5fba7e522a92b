/*
 * Chooses which step guides the player through the first level, and offers none on other levels or
 * once more than one level is completed.
 */
#include "game/tutorial/FirstLevelTutorial.h"

#include "engine/core/ComponentRegistry.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"

namespace qx {

QE_REGISTER_COMPONENT(FirstLevelTutorial);

void FirstLevelTutorial::Fields(qe::FieldVisitor& v) {
    Tutorial::Fields(v);
    QE_FIELD(v, restart);
    QE_FIELD(v, next);
    QE_FIELD(v, end);
}

TutorialStep* FirstLevelTutorial::Next() {
    // A count of 1 still passes, because completing the first level itself must lead to `next`.
    if (GameManager::CompletedLevelCount() > 1) return nullptr;
    auto settings = GameManager::settings();
    auto level = GameManager::level();
    if (!settings || settings->levels.empty() || !level || level != settings->levels.front()) return nullptr;
    // Tested before the score, so an active end screen step wins even when the level is completed.
    if (end && end->isActiveAndEnabled()) return end.get();
    auto score = GameManager::GetBestScore(level->identifier);
    if (score && score->Completed) return next.get();
    return restart.get();
}

}  // namespace qx
