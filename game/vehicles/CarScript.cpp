/*
 * Holds the state that the concrete vehicles share and turns upgrade levels into values they can
 * read. Awake completes the slot lists and caches the wheel body and chassis centre; levels take
 * effect only when ApplyUpgrades runs, which sends each slot through the virtual ApplyUpgrade.
 * Fuel burns in fixed steps, at a rate set by the held controls and the fuel economy ratio.
 */
#include "game/vehicles/CarScript.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameSettings.h"
#include "game/vehicles/VehicleLayers.h"

namespace qx {

int32_t CarScript::upgradePriceBase() const {
    if (auto settings = GameSettings::Load()) return settings->UpgradePriceBase(price);
    // Without loaded settings the price is worked out from a default-made settings object.
    return GameSettings{}.UpgradePriceBase(price);
}

void CarScript::SetUpgradeLevels(int32_t u0, int32_t u1, int32_t u2, int32_t u3) {
    upgradeLevels = {u0, u1, u2, u3};
    ApplyUpgrades();
}

void CarScript::ApplyUpgrades() {
    // Drops surplus entries and fills missing ones with level 1, so the loop can index every slot.
    upgradeLevels.resize(UpgradeSlotCount, 1);
    for (int32_t slot = 0; slot < UpgradeSlotCount; ++slot) {
        int32_t& level = upgradeLevels[slot];
        level = std::clamp(level, 1, MaxUpgradeLevel);
        // Level 1 gives 0, level 6 gives 0.5 and level 11 gives 1.
        ApplyUpgrade(slot, static_cast<float>(level - 1) / 10.0f);
    }
}

void CarScript::ApplyUpgrade(int32_t slot, float value) {
    if (slot < 0 || slot >= static_cast<int32_t>(upgradeParts.size())) return;
    // The slot only says where to look; the part listed there decides which value changes.
    switch (upgradeParts[slot]) {
        case Engine: engineUpdate = value; break;
        case Suspension: suspensionUpdate = value; break;
        case Tires: tiresUpdate = value; break;
        case FourWheelDrive: fwdUpdate = value; break;
        case FuelEconomy:
            // Runs from the maximum ratio down to the minimum: with 1.0 and 0.6, a value of 0.5
            // gives 0.8. Equal limits make the upgrade change nothing.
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
    // Tilting backwards alone burns at the idle rate. At a ratio of 1 the default active rate
    // empties a full tank in 25 seconds.
    const float rate = (go || stop || tiltForwards) ? fuelConsumptionActive : fuelConsumptionIdle;
    remainingFuel -= rate * dt * fuelConsumptionRatio_;
    if (remainingFuel < 0.0f) remainingFuel = 0.0f;
}

void CarScript::ReleaseCharacter() {
    for (auto& joint : characterJoints)
        if (joint) joint->SetEnabled(false);
    // Applies to the two layers as a whole, not just to this vehicle's bodies.
    qe::PhysicsWorld::Get().IgnoreLayerCollision(VehicleLayers::Vehicle, VehicleLayers::Driver, false);
    driverDown = true;
}

glm::vec3 CarScript::chassisCenter() const {
    if (!chassis) return transform()->position();
    return chassis->transform()->TransformPoint(chassisLocalCenter_);
}

void CarScript::Awake() {
    VehicleLayers::Configure();
    rearWheelBody = rearWheel ? rearWheel->GetComponent<qe::Rigidbody2D>() : nullptr;
    if (chassis) {
        if (auto* shape = chassis->GetComponent<qe::PolygonCollider2D>()) {
            const glm::vec2 c = shape->bounds().center();
            // Kept in local space so that chassisCenter can follow the chassis as it moves and
            // turns.
            chassisLocalCenter_ = chassis->transform()->InverseTransformPoint({c, chassis->transform()->position().z});
        }
    }

    // A template may list fewer slots; the missing ones hold their default part.
    if (upgradeParts.size() < static_cast<size_t>(UpgradeSlotCount)) {
        qe::Log::Warning(identifier + ": upgradeParts should have four entries");
        // The default part code equals the slot index, so a list holding only FuelEconomy becomes
        // 4, 1, 2, 3.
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
    QE_FIELD(v, characterJoints);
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
