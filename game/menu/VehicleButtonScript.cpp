/*
 * Keeps a vehicle card in step with the game state and decides whether it may be chosen. CheckLock
 * redraws the title and ownership marks on start, on enabling, after a state change and after a
 * selection; started_ holds back the earlier calls until Start. Select goes through CanSelect and
 * then hands the vehicle to the MenuScript found in Awake.
 */
#include "game/menu/VehicleButtonScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/hud/HudText.h"
#include "game/localization/Formatters.h"
#include "game/menu/MenuScript.h"
#include "game/online/ServerManager.h"
#include "game/tutorial/Instructor.h"
#include "game/vehicles/CarScript.h"

namespace qx {

QE_REGISTER_COMPONENT(VehicleButtonScript);

void VehicleButtonScript::Awake() {
    menuScript_ = qe::FindObjectOfType<MenuScript>();
    qe::Ref<VehicleButtonScript> self(this);
    subscription_ = GameManager::OnStateChanged([self] {
        if (self && self->started_) self->CheckLock();
    });
}

void VehicleButtonScript::Start() {
    started_ = true;
    CheckLock();
}

void VehicleButtonScript::OnEnable() {
    if (started_) CheckLock();
}

void VehicleButtonScript::OnDestroy() { GameManager::RemoveStateChanged(subscription_); }

std::string VehicleButtonScript::identifier() const { return vehicle ? vehicle->identifier : std::string(); }

// Ownership and the remote sneakPeek setting both override the vehicle's own flag.
bool VehicleButtonScript::comingSoon() const {
    return vehicle && vehicle->comingSoon && !ServerManager::RemoteConfiguration().sneakPeek &&
           !GameManager::IsVehicleUnlocked(vehicle->identifier);
}

void VehicleButtonScript::CheckLock() {
    if (!vehicle) return;
    bool soon = comingSoon();
    std::string id = vehicle->identifier;
    std::string fallback = id;
    // The cast matters because std::toupper is undefined for negative char values. An identifier
    // "truck" gives the key "vehicle.truck" and the fallback "Truck".
    if (!fallback.empty()) fallback[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fallback[0])));
    if (titleText) {
        std::string key = soon ? std::string("comingSoon") : "vehicle." + id;
        titleText->text = HudText::GetUpper(key, soon ? std::string("Coming soon") : fallback);
        if (auto* r = titleText->rectTransform()) r->sizeDelta = {342.7f, 67.7f};
    }
    if (subtitleText) subtitleText->text.clear();
    bool owned = GameManager::IsVehicleUnlocked(id);
    if (lockIcon) lockIcon->SetActive(!owned);
    if (ownedMark) ownedMark->SetActive(owned);
}

// The order of the tests matters: an owned vehicle passes even if marked as coming soon. After the
// tutorial the price no longer counts; before that, a vehicle with a gem price is refused and a
// coin price of 500 needs at least 500 coins.
bool VehicleButtonScript::CanSelect() const {
    if (!vehicle) return false;
    if (GameManager::IsVehicleUnlocked(vehicle->identifier)) return true;
    if (comingSoon()) return false;
    if (Instructor::IsTutorialCompleted()) return true;
    if (vehicle->priceGems != 0) return false;
    return GameManager::coins() >= vehicle->price;
}

void VehicleButtonScript::Select() {
    if (!CanSelect() || !menuScript_ || !vehicle) return;
    qe::Ref<VehicleButtonScript> self(this);
    // The result is ignored, since CheckLock reads ownership afresh either way.
    menuScript_->SelectCar(vehicle.get(), [self](bool) {
        if (self) self->CheckLock();
    }, true);
}

}  // namespace qx
