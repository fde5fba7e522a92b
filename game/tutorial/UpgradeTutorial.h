#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialStep.h"

namespace qx {

class Level;

// The first upgrade, taught on the second forest level once it has a ride
// that did not finish: from its end screen to the garage, through the level
// and vehicle choice to the speed or power upgrade, its purchase, and back
// to the ride. Steps and screens that a scene does not have stay empty; the
// tutorial then names no step there.
class UpgradeTutorial final : public Tutorial {
    QE_COMPONENT(UpgradeTutorial)

    static constexpr const char* LevelIdentifier = "forest02";

    qe::Ref<TutorialStep> secondLevel;
    qe::Ref<TutorialStep> levelSelect;
    qe::Ref<TutorialStep> vehicleSelect;
    qe::Ref<TutorialStep> upgradeSpeed;
    qe::Ref<TutorialStep> upgradePower;
    qe::Ref<TutorialStep> confirmPurchase;
    qe::Ref<TutorialStep> play;
    qe::Ref<TutorialStep> garage;
    qe::Ref<TutorialStep> restart;

    qe::Ref<qe::GameObject> vehicles;       // the vehicle panel
    qe::Ref<qe::GameObject> upgrades;       // the garage panel
    qe::Ref<qe::GameObject> purchaseAlert;  // the purchase dialog
    qe::Ref<qe::GameObject> finish;         // the end-of-run panel
    // The identifier of the vehicle whose card is centred in the vehicle
    // list; set by the screen that owns the list.
    std::function<std::string()> centredVehicle;

    TutorialStep* Next() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    std::shared_ptr<Level> level;
    bool levelLooked = false;
};

}  // namespace qx
