#pragma once
#include <cstdint>
#include <string>

namespace qx {

// What the game core reads from a vehicle component: its identifier and its
// commercial data. The vehicle component implements it; content records
// (VehicleDescriptor) find it on a vehicle template without knowing the
// component's concrete type.
class VehicleIdentity {
public:
    virtual ~VehicleIdentity() = default;
    // The vehicle's key ("rusty").
    virtual const std::string& vehicleIdentifier() const = 0;
    // Price in coins.
    virtual int32_t vehiclePrice() const = 0;
    // Price in gems; greater than 0 means the vehicle is sold for gems.
    virtual int32_t vehiclePriceGems() const = 0;
    // Gems for early access.
    virtual int32_t vehicleEarlyAccessPrice() const = 0;
    virtual bool vehicleComingSoon() const = 0;
    // Games-services achievement reported when the vehicle is unlocked; empty for none.
    virtual const std::string& vehicleGameServicesUnlockAchievement() const = 0;
};

}  // namespace qx
