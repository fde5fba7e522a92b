#pragma once
#include <glm/glm.hpp>

#include "game/ghosts/GhostRenderer.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ghosts/GhostVehicle.h"

namespace qx {

// Moves a puppet copy of a vehicle along a recorded ghost, one physics step
// at a time. Each record read puts the shown pose at the record's end point,
// and the record's per-step motion carries it on until the next record is
// read. When the records run out the ghost freezes where it ended.
class GhostVehiclePlayer final : public GhostVehicle {
    QE_COMPONENT(GhostVehiclePlayer)

    // Collision layer of ghost vehicles.
    static constexpr int GhostLayer = 13;

    // The pose and step reached by the records read so far.
    GhostPosition savedPosition;
    int64_t savedFrame = 0;
    // The file has version 2 (whose x deltas of 4-step records may carry a
    // flipped sign that is corrected against the previous record).
    bool version2 = false;
    GhostPosition lastDiff;
    // The pose shown this step, in world units and degrees.
    glm::vec3 restoredPosition{0.0f};
    float restoredRotation = 0.0f;
    // Per-step motion of the current record.
    glm::vec3 stepPosition{0.0f};
    float stepRotation = 0.0f;

    // Moves the ghost to the ghost layer and one unit back along z and gives
    // it the ghost look.
    void Awake() override;
    // The first enable starts playback at the recording's origin.
    void OnEnable() override;

    // The player itself, driven by step numbers: BeginPlayback resets to the
    // origin of `file` (false without a valid file); Play advances to step
    // `stepNumber`, leaving the pose to show in restoredPosition /
    // restoredRotation, and returns false once no record was left, when the
    // ghost is to freeze.
    bool BeginPlayback();
    bool Play(int64_t stepNumber);

    bool playing() const { return playing_; }
    // The ghost look added when the player was created.
    GhostRenderer* renderer() const { return renderer_.get(); }

protected:
    void Step(int64_t stepNumber) override;

private:
    void MoveChassis();
    bool playing_ = false;
    qe::Ref<GhostRenderer> renderer_;
    qe::Ref<qe::Rigidbody2D> chassisBody_;
};

}  // namespace qx
