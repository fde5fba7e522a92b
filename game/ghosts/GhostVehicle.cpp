#include "game/ghosts/GhostVehicle.h"

#include "game/ghosts/GhostHelper.h"

namespace qx {

GhostVehicle::GhostVehicle(const GhostVehicle& other)
    : qe::Behaviour(other),
      chassisTransform(other.chassisTransform),
      file(other.file ? std::make_shared<GhostFile>(*other.file) : nullptr),
      frame(other.frame) {}

glm::vec3 GhostVehicle::position() const {
    return chassisTransform ? chassisTransform->position() : glm::vec3(0.0f);
}

void GhostVehicle::Awake() { SetEnabled(false); }

void GhostVehicle::FixedUpdate() {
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
