/*
 * Drives one upgrade slot of the current vehicle, from its level bars to the purchase of the next
 * level. Awake must store the bar size before Init, which picks the vehicle and works out the bar
 * length per level; Refresh then redraws from GameManager and keeps the price that Upgrade passes
 * to the alert. GameManager is asked by slot index, while the texts use the part found in that
 * slot. A purchase runs from the alert through the converter to the buy callback, which ends in
 * another Refresh.
 */
#include "game/menu/UpgradeScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/World.h"
#include "game/hud/HudText.h"
#include "game/localization/Formatters.h"
#include "game/menu/ConverterScript.h"
#include "game/menu/PurchaseAlert.h"
#include "game/tutorial/Instructor.h"
#include "game/vehicles/CarScript.h"

namespace qx {

QE_REGISTER_COMPONENT(UpgradeScript);

namespace {
const char* kPartNames[] = {"Engine", "Suspension", "Tires", "4WD", "Fuel economy"};
std::string PartKey(int32_t part) { return "vehicle.upgrade" + std::to_string(part); }
// Part numbers outside the table fall back to a general name instead of reading past its end.
std::string PartFallback(int32_t part) { return part >= 0 && part < 5 ? kPartNames[part] : "Upgrade"; }
}  // namespace

// The size set in the layout stands for the full bar, so it has to be read before Refresh resizes
// the bars. Without an available bar it stays zero and both bars get no length.
void UpgradeScript::Awake() {
    LocalizedBehaviour::Awake();
    if (availableProgressBar)
        if (auto* r = availableProgressBar->rectTransform()) progressBarSize_ = r->sizeDelta;
}

void UpgradeScript::Init() {
    vehicle_ = dynamic_cast<CarScript*>(GameManager::vehicle());
    maxLevel_ = CarScript::MaxUpgradeLevel;
    // A 220 wide bar with 11 levels gives 20 per level, so level 3 is drawn 60 wide.
    stepLength_ = progressBarSize_.x / static_cast<float>(maxLevel_);
    // With no vehicle, or an index outside its part list, the slot index itself serves as the part
    // number.
    part_ = vehicle_ && index >= 0 && static_cast<size_t>(index) < vehicle_->upgradeParts.size()
                ? vehicle_->upgradeParts[static_cast<size_t>(index)]
                : index;
    OnLanguageChanged();
    Refresh();
}

void UpgradeScript::OnLanguageChanged() {
    if (titleText) titleText->text = HudText::GetUpper(PartKey(part_), PartFallback(part_));
}

void UpgradeScript::Refresh() {
    if (!vehicle_) return;
    const std::string& id = vehicle_->identifier;
    int32_t bought = GameManager::GetAvailableUpgradeLevel(id, index);
    int32_t equipped = GameManager::GetEquippedUpgradeLevel(id, index);
    // Level 1 is the lowest a downgrade can be offered for reaching, so the button needs at least
    // level 2.
    if (downgradeButton) downgradeButton->gameObject()->SetActive(equipped > 1);
    if (equippedProgressBar)
        if (auto* r = equippedProgressBar->rectTransform()) r->sizeDelta = {stepLength_ * static_cast<float>(equipped), progressBarSize_.y};
    bool affordable = GameManager::CanUpgrade(*vehicle_, index, 0);
    bool tutorials = Instructor::IsTutorialCompleted();
    // Below the top level, the button shows if the next level can be paid for, if a higher level
    // is already bought, or once the tutorial is complete. During the tutorial an upgrade that
    // can't be paid for therefore stays hidden.
    if (upgradeButton)
        upgradeButton->gameObject()->SetActive(equipped < maxLevel_ && (affordable || equipped < bought || tutorials));
    if (upgradeBadge) upgradeBadge->SetActive(affordable && tutorials);
    if (availableProgressBar)
        if (auto* r = availableProgressBar->rectTransform()) r->sizeDelta = {stepLength_ * static_cast<float>(bought), progressBarSize_.y};
    // A price applies only when all bought levels are equipped. Equipped 3 of 5 bought shows no
    // price; equipped 5 of 5 shows the price of level 6.
    if (equipped == bought && bought < maxLevel_) {
        price_ = GameManager::GetUpgradePrice(*vehicle_, index, bought + 1);
        if (priceText) {
            priceText->gameObject()->SetActive(true);
            priceText->text = Formatters::ToFormattedCoins(price_);
        }
    } else {
        price_ = 0;
        if (priceText) priceText->gameObject()->SetActive(false);
    }
    if (levelText) levelText->text = std::to_string(equipped) + " / " + std::to_string(maxLevel_);
}

// An unlocked upgrade is applied at once; otherwise the alert opens and the upgrade waits for its
// callbacks. These can run later, so they hold a Ref and test it first.
void UpgradeScript::Upgrade() {
    if (!vehicle_) return;
    qe::Ref<UpgradeScript> self(this);
    auto afterUpgrade = [self] {
        if (!self) return;
        // Listeners are told before this slot redraws itself.
        self->onUpgrade.Invoke();
        self->Refresh();
        Instructor::Trigger();
    };
    if (GameManager::IsUpgradeUnlocked(vehicle_->identifier, index)) {
        GameManager::UpgradeVehicle(*vehicle_, index, false, std::string());
        afterUpgrade();
    } else {
        // Returns false when the upgrade is refused, which leaves the alert open; on success it
        // hides the alert before the redraw.
        auto buy = [self, afterUpgrade](bool convert, const std::optional<std::string>& transaction) {
            if (!self || !self->vehicle_) return false;
            if (!GameManager::UpgradeVehicle(*self->vehicle_, self->index, convert, transaction.value_or(""))) return false;
            if (self->purchaseAlert) self->purchaseAlert->gameObject()->SetActive(false);
            afterUpgrade();
            return true;
        };
        ShowUpgrageAlert(part_, price_, [self, buy](int32_t coins, int32_t) {
            if (!self || !self->converterScript) return;
            auto level = GameManager::level();
            // The world identifier is empty when no level is set or the level has no world.
            std::string world = level && level->world ? level->world->identifier : std::string();
            self->converterScript->Try(coins, world, self->vehicle_ ? self->vehicle_->identifier : "", "upgrade", buy);
        });
        Instructor::Trigger();
    }
    AudioManager::PlayClick();
}

// Part 2 looks up "vehicle.upgrade2" and "vehicle.upgrade2.description", with "Tires" as the
// fallback title. Without an alert the callback is dropped uncalled.
void UpgradeScript::ShowUpgrageAlert(int32_t part, int32_t price, std::function<void(int32_t, int32_t)> callback) {
    if (!purchaseAlert) return;
    std::string key = PartKey(part);
    purchaseAlert->Open(HudText::Get(key, PartFallback(part)),
                        HudText::Get(key + ".description", "Upgrade one level."), price, 0, std::move(callback));
}

void UpgradeScript::Downgrade() {
    if (!vehicle_) return;
    if (GameManager::DowngradeVehicle(vehicle_->identifier, index)) {
        Refresh();
        AudioManager::PlayClick();
    }
}

}  // namespace qx
