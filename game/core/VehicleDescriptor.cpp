/*
 * Resolves a vehicle's content record to the component on its template, so identifier() reads
 * through vehicle() and both give an empty result when the template or component is absent.
 */
#include "game/core/VehicleDescriptor.h"

#include "engine/core/GameObject.h"
#include "game/core/ContentField.h"

namespace qx {

const VehicleIdentity* VehicleDescriptor::vehicle() const {
    qe::GameObject* t = vehicleTemplate.get();
    return t ? t->GetComponentInChildren<VehicleIdentity>(true) : nullptr;
}

std::optional<std::string> VehicleDescriptor::identifier() const {
    if (const VehicleIdentity* v = vehicle()) return v->vehicleIdentifier();
    return std::nullopt;
}

std::shared_ptr<VehicleDescriptor> VehicleDescriptor::Load(const std::string& identifier) {
    const std::string path = "Vehicles/" + identifier;
    // Checked here so that a missing record gives null without LoadContent being called.
    if (identifier.empty() || !qe::ContentStore::Exists(path)) return nullptr;
    return LoadContent<VehicleDescriptor>(path);
}

}  // namespace qx
