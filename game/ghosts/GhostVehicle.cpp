/*
 * Counts physics steps and passes each one to the subclass's Step, which records or plays the
 * chassis pose. Awake finds the vehicle and its chassis, then disables the component, so no step
 * is counted until something enables it. Disabling does not reset the counter.
 */
#include "game/ghosts/GhostVehicle.h"

#include "game/ghosts/GhostHelper.h"
#include "game/vehicles/CarScript.h"

namespace qx {

GhostVehicle::GhostVehicle() = default;

GhostVehicle::GhostVehicle(const GhostVehicle& other)
    : qe::Behaviour(other),
      chassisTransform(other.chassisTransform),
      vehicle(other.vehicle),
      file(other.file ? std::make_shared<GhostFile>(*other.file) : nullptr),
      frame(other.frame) {}

glm::vec3 GhostVehicle::position() const {
    return chassisTransform ? chassisTransform->position() : glm::vec3(0.0f);
}

void GhostVehicle::Awake() {
    // Bound to the vehicle it sits on: its chassis is what is recorded or played.
    if (!vehicle) vehicle = gameObject()->GetComponent<CarScript>();
    if (vehicle && !chassisTransform && vehicle->chassis) chassisTransform = vehicle->chassis->transform();
    SetEnabled(false);
}

void GhostVehicle::FixedUpdate() {
    // Raised before the call, so the first step a subclass sees is 1 and step 0 stands for the
    // origin pose.
    frame += 1;
    Step(frame);
}

void GhostVehicle::Fields(qe::FieldVisitor& v) {
    qe::Behaviour::Fields(v);
    QE_FIELD(v, chassisTransform);
}

GhostPosition GhostVehicle::ChassisPose() const {
    if (!chassisTransform) return {};
    return GhostHelper::GetGhostPosition(*chassisTransform);
}

}  // namespace qx
