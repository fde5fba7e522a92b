#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/ContentStore.h"
#include "game/core/VehicleIdentity.h"

namespace qx {

// A vehicle's content record ("Vehicles/<identifier>"): the drivable template
// and its icon.
class VehicleDescriptor final : public qe::Asset {
    QE_ASSET(VehicleDescriptor)
    // "Prefabs/Vehicles/<identifier>", carrying the vehicle component.
    qe::PrefabRef vehicleTemplate;
    // Content path of the icon shown in leaderboard rows.
    std::string icon;

    // The vehicle component on the template, or null without a template.
    const VehicleIdentity* vehicle() const;
    // The vehicle component's identifier; none when no template is set.
    std::optional<std::string> identifier() const;

    // The record at "Vehicles/" + identifier; null when there is none.
    static std::shared_ptr<VehicleDescriptor> Load(const std::string& identifier);

    void Fields(qe::FieldVisitor& v) override {
        QE_FIELD(v, vehicleTemplate);
        QE_FIELD(v, icon);
    }
};

}  // namespace qx
