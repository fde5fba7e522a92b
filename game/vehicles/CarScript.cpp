#include "game/vehicles/CarScript.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/GameSettings.h"

namespace qx {

int32_t CarScript::upgradePriceBase() const {
    if (auto settings = GameSettings::Load()) return settings->UpgradePriceBase(price);
    return GameSettings{}.UpgradePriceBase(price);
}

void CarScript::SetUpgradeLevels(int32_t u0, int32_t u1, int32_t u2, int32_t u3) {
    upgradeLevels = {u0, u1, u2, u3};
    ApplyUpgrades();
}

void CarScript::ApplyUpgrades() {
    upgradeLevels.resize(UpgradeSlotCount, 1);
    for (int32_t slot = 0; slot < UpgradeSlotCount; ++slot) {
        int32_t& level = upgradeLevels[slot];
        level = std::clamp(level, 1, MaxUpgradeLevel);
        ApplyUpgrade(slot, static_cast<float>(level - 1) / 10.0f);
    }
}

void CarScript::ApplyUpgrade(int32_t slot, float value) {
    if (slot < 0 || slot >= static_cast<int32_t>(upgradeParts.size())) return;
    switch (upgradeParts[slot]) {
        case Engine: engineUpdate = value; break;
        case Suspension: suspensionUpdate = value; break;
        case Tires: tiresUpdate = value; break;
        case FourWheelDrive: fwdUpdate = value; break;
        case FuelEconomy:
            fuelConsumptionRatio_ = maxFuelConsumptionRatio - (maxFuelConsumptionRatio - minFuelConsumptionRatio) * value;
            break;
        default: break;
    }
}

void CarScript::EnableHeadlights(bool turnOn) {
    for (auto& light : vehicleLights)
        if (light) light->SetActive(turnOn);
}

void CarScript::ConsumeFuel(float dt) {
    if (parked) return;
    const float rate = (go || stop || tiltForwards) ? fuelConsumptionActive : fuelConsumptionIdle;
    remainingFuel -= rate * dt * fuelConsumptionRatio_;
    if (remainingFuel < 0.0f) remainingFuel = 0.0f;
}

void CarScript::Awake() {
    // A template may list fewer slots; the missing ones hold their default part.
    if (upgradeParts.size() < static_cast<size_t>(UpgradeSlotCount)) {
        qe::Log::Warning(identifier + ": upgradeParts should have four entries");
        for (int32_t slot = static_cast<int32_t>(upgradeParts.size()); slot < UpgradeSlotCount; ++slot)
            upgradeParts.push_back(slot);
    }
    upgradeLevels.resize(UpgradeSlotCount, 1);
}

void CarScript::FixedUpdate() { ConsumeFuel(qe::Time::fixedDeltaTime()); }

void CarScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, identifier);
    QE_FIELD(v, price);
    QE_FIELD(v, earlyAccessPrice);
    QE_FIELD(v, priceGems);
    QE_FIELD(v, comingSoon);
    QE_FIELD(v, gameServicesUnlockAchievement);
    QE_FIELD(v, chassis);
    QE_FIELD(v, frontWheel);
    QE_FIELD(v, rearWheel);
    QE_FIELD(v, vehicleLights);
    QE_FIELD(v, engineIdle);
    QE_FIELD(v, engineHighRev);
    QE_FIELD(v, character);
    QE_FIELD(v, extendedControls);
    QE_FIELD(v, remainingFuel);
    QE_FIELD(v, fuelConsumptionIdle);
    QE_FIELD(v, fuelConsumptionActive);
    QE_FIELD(v, maxFuelConsumptionRatio);
    QE_FIELD(v, minFuelConsumptionRatio);
    QE_FIELD(v, upgradeLevels);
    QE_FIELD(v, upgradeParts);
}

}  // namespace qx
