/*
 * Picks the one step to point at from the saved score, the chosen vehicle and the panels now on
 * screen. Nothing is remembered between calls except the level found in the settings, so each call
 * to Next works out the answer afresh. The checks in Next run from general to particular, and the
 * first that fits decides, so their order matters. A null result means there is nothing to point
 * at.
 */
#include "game/tutorial/UpgradeTutorial.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/core/GameManagerImpl.h"
#include "game/core/GameSettings.h"
#include "game/core/Level.h"
#include "game/core/VehicleIdentity.h"

namespace qx {

QE_REGISTER_COMPONENT(UpgradeTutorial);

void UpgradeTutorial::Fields(qe::FieldVisitor& v) {
    Tutorial::Fields(v);
    QE_FIELD(v, secondLevel);
    QE_FIELD(v, levelSelect);
    QE_FIELD(v, vehicleSelect);
    QE_FIELD(v, upgradeSpeed);
    QE_FIELD(v, upgradePower);
    QE_FIELD(v, confirmPurchase);
    QE_FIELD(v, play);
    QE_FIELD(v, garage);
    QE_FIELD(v, restart);
    QE_FIELD(v, vehicles);
    QE_FIELD(v, upgrades);
    QE_FIELD(v, purchaseAlert);
    QE_FIELD(v, finish);
}

namespace {
bool Shown(const qe::Ref<qe::GameObject>& go) { return go && go->activeInHierarchy(); }
}  // namespace

TutorialStep* UpgradeTutorial::Next() {
    auto settings = GameManager::settings();
    // The search is marked as done only once settings exist, so calls made before that do not use
    // up the single attempt.
    if (!levelLooked && settings) {
        levelLooked = true;
        for (auto& l : settings->levels)
            if (l && l->identifier == LevelIdentifier) level = l;
    }
    if (!level) return nullptr;
    auto score = GameManager::GetBestScore(level->identifier);
    // The lesson needs a score for the level that is not yet completed; no score at all, or a
    // completed one, ends it here.
    if (!score || score->Completed) return nullptr;

    const bool here = GameManager::level() == level;
    auto* free = settings ? dynamic_cast<const VehicleIdentity*>(GameManagerImpl::FindVehicle(settings->freeVehicle.get()))
                          : nullptr;
    const std::string freeId = free ? free->vehicleIdentifier() : std::string();
    // An upgrade is waiting while level 1 is equipped on the free vehicle and a further level is
    // available.
    auto waiting = [&](int slot) {
        return GameManager::GetEquippedUpgradeLevel(freeId, slot) == 1 && GameManager::GetAvailableUpgradeLevel(freeId, slot) > 0;
    };
    const bool speed = waiting(0), power = waiting(3);

    // This check comes before the one on the current level because an open level choice must end
    // the search either way.
    if (levelSelect && levelSelect->isActiveAndEnabled()) return here ? levelSelect.get() : nullptr;
    if (!here) return nullptr;
    // A vehicle is pointed at only while the free one is centred; without the callback there is no
    // step.
    if (Shown(vehicles)) return centredVehicle && centredVehicle() == freeId ? vehicleSelect.get() : nullptr;
    auto* chosen = dynamic_cast<const VehicleIdentity*>(GameManager::vehicle());
    const bool freeChosen = chosen && chosen->vehicleIdentifier() == freeId;
    if (!Shown(upgrades)) {
        // From the end panel the way leads to the garage while an upgrade waits or another vehicle
        // is chosen, otherwise straight to a new ride.
        if (Shown(finish)) return speed || power || !freeChosen ? garage.get() : restart.get();
        return secondLevel.get();
    }
    if (!freeChosen) return nullptr;
    // The open dialog goes first, since the upgrade may still count as waiting behind it.
    if (Shown(purchaseAlert)) return confirmPurchase.get();
    if (speed) return upgradeSpeed.get();
    if (power) return upgradePower.get();
    return play.get();
}

}  // namespace qx
