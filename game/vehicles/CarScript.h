#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/VehicleIdentity.h"

namespace qx {

// What every drivable vehicle shares: catalogue data, the controls the run
// controller sets each frame, the fuel tank and the four upgrade slots with
// their 0-to-1 values. Concrete vehicles turn controls and upgrade values
// into physics.
class CarScript : public qe::Behaviour, public VehicleIdentity {
public:
    static constexpr int32_t MaxUpgradeLevel = 11;
    static constexpr int32_t UpgradeSlotCount = 4;

    // Upgrade part codes.
    enum UpgradePart : int32_t { Engine = 0, Suspension = 1, Tires = 2, FourWheelDrive = 3, FuelEconomy = 4 };

    // Catalogue.
    std::string identifier;
    int32_t price = 0;
    int32_t earlyAccessPrice = 0;
    int32_t priceGems = 0;
    bool comingSoon = false;
    std::string gameServicesUnlockAchievement;
    // The price divided by the settings' upgrade price divider (toward zero).
    int32_t upgradePriceBase() const;

    // Structure.
    qe::Ref<qe::GameObject> chassis;
    qe::Ref<qe::GameObject> frontWheel;
    qe::Ref<qe::GameObject> rearWheel;
    qe::Ref<qe::GameObject> frontAxelObject;
    qe::Ref<qe::GameObject> rearAxelObject;
    std::vector<qe::Ref<qe::GameObject>> vehicleLights;
    // Content paths of the two engine loops the run controller plays.
    std::string engineIdle;
    std::string engineHighRev;
    qe::Ref<qe::GameObject> character;
    // The joints that hold the driver in the seat.
    std::vector<qe::Ref<qe::Joint2D>> characterJoints;
    // The rear wheel's body (taken from `rearWheel` at creation).
    qe::Ref<qe::Rigidbody2D> rearWheelBody;

    // Controls held this frame (written by the run controller).
    bool go = false;
    bool stop = false;
    bool tiltForwards = false;
    bool tiltBackwards = false;
    // Separate tilt buttons instead of tilting with go / stop in the air.
    bool extendedControls = false;
    // Standing braked at the start, burning no fuel, until a control is held.
    bool parked = true;
    // The driver has been thrown out after a crash.
    bool driverDown = false;

    // Fuel, as fractions of a full tank per second.
    float remainingFuel = 1.0f;
    float fuelConsumptionIdle = 0.01f;
    float fuelConsumptionActive = 0.04f;
    float maxFuelConsumptionRatio = 1.0f;
    float minFuelConsumptionRatio = 1.0f;
    bool outOfFuel() const { return remainingFuel <= 0.0f; }
    float fuelConsumptionRatio() const { return fuelConsumptionRatio_; }

    // Upgrades: the level (1..11) of each slot and the part each slot holds.
    std::vector<int32_t> upgradeLevels{1, 1, 1, 1};
    std::vector<int32_t> upgradeParts{Engine, Suspension, Tires, FourWheelDrive};
    float engineUpdate = 0.0f;
    float suspensionUpdate = 0.0f;
    float tiresUpdate = 0.0f;
    float fwdUpdate = 0.0f;

    // The object the camera follows and whose position measures progress.
    virtual qe::GameObject* player() const { return nullptr; }

    void SetUpgradeLevels(int32_t u0, int32_t u1, int32_t u2, int32_t u3);
    // Clamps every level to 1..11 (in place) and applies (level - 1) / 10.
    virtual void ApplyUpgrades();
    virtual void ApplyUpgrade(int32_t slot, float value);
    virtual void SetParticleColor(const glm::vec4& color) = 0;
    // Lets the vehicle roll freely and ends parking.
    virtual void Unleash() = 0;
    // Brakes the vehicle (every step past the finish line).
    virtual void Stop() = 0;

    // Throws the driver out: the seat joints let go, driver and vehicle
    // collide again and `driverDown` is set.
    void ReleaseCharacter();
    // The centre of the chassis collider's box, in world space.
    glm::vec3 chassisCenter() const;

    // A full tank.
    void Refuel() { remainingFuel = 1.0f; }
    // Switches every headlight object on or off.
    void EnableHeadlights(bool turnOn);
    // Whether any control is held.
    bool anyControl() const { return go || stop || tiltForwards || tiltBackwards; }

    // Burns this step's fuel: nothing while parked, the active rate while go,
    // stop or tilt-forwards is held, else the idle rate; never below empty.
    void ConsumeFuel(float dt);

    // VehicleIdentity
    const std::string& vehicleIdentifier() const override { return identifier; }
    int32_t vehiclePrice() const override { return price; }
    int32_t vehiclePriceGems() const override { return priceGems; }
    int32_t vehicleEarlyAccessPrice() const override { return earlyAccessPrice; }
    bool vehicleComingSoon() const override { return comingSoon; }
    const std::string& vehicleGameServicesUnlockAchievement() const override { return gameServicesUnlockAchievement; }

    void Awake() override;
    void FixedUpdate() override;
    void Fields(qe::FieldVisitor& v) override;

protected:
    CarScript() = default;
    CarScript(const CarScript&) = default;

private:
    float fuelConsumptionRatio_ = 1.0f;
    glm::vec3 chassisLocalCenter_{0.0f};
};

}  // namespace qx
