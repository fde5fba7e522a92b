#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/ghosts/GhostFile.h"
#include "game/ghosts/GhostPosition.h"

namespace qx {

class CarScript;

// Shared base of the ghost recorder and player. Counts the physics steps
// since it was first enabled and hands each one to the per-step operation.
// The recording and playback arithmetic works on poses alone; the chassis is
// reached only through `chassisTransform`.
class GhostVehicle : public qe::Behaviour {
public:
    // The vehicle's chassis, whose pose is recorded or played. Set by the
    // vehicle binding when the component is put on a vehicle, before it is
    // enabled.
    qe::Ref<qe::Transform> chassisTransform;
    // The vehicle component on the same object, when there is one.
    qe::Ref<CarScript> vehicle;
    // The recording being written or played.
    std::shared_ptr<GhostFile> file;
    // Physics steps since the component was first enabled.
    int64_t frame = 0;

    // The chassis's current world position (zero without a chassis).
    glm::vec3 position() const;

    // Created disabled: the run controller enables it at the first control press.
    void Awake() override;
    // Every physics step while enabled: frame += 1, then Step(frame).
    void FixedUpdate() override;
    void Fields(qe::FieldVisitor& v) override;

protected:
    GhostVehicle();
    // A copy gets a file of its own, so two components never write one recording.
    GhostVehicle(const GhostVehicle& other);

    virtual void Step(int64_t stepNumber) = 0;
    // The chassis pose in ghost units.
    GhostPosition ChassisPose() const;
};

}  // namespace qx
