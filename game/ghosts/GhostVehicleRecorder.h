#pragma once
#include <string>

#include "game/ghosts/GhostVehicle.h"

namespace qx {

// Records the chassis pose into a GhostFile. A record is written when the
// pose has changed enough since the last one or enough steps have passed;
// deltas are clamped to a signed byte and the clamped values are what the
// reconstruction (`savedPosition`) adds up, exactly as the player will.
class GhostVehicleRecorder final : public GhostVehicle {
    QE_COMPONENT(GhostVehicleRecorder)

    // Identifier of the recorded vehicle, set by the vehicle binding together
    // with `chassisTransform`.
    std::string vehicleIdentifier;
    // The pose as reconstructed from the records written so far.
    GhostPosition savedPosition;
    // The step of the last record.
    int64_t savedFrame = 0;

    void Awake() override;
    // The first enable takes the chassis pose as the recording's origin.
    void OnEnable() override;

    // Inserts `time` seconds of standing still (whole physics steps).
    void Freeze(float time);

    // The recorder itself, driven by poses: the origin when recording starts,
    // then the chassis pose of every step. Tools feed poses straight in.
    void BeginRecording(const GhostPosition& start);
    void Record(int64_t stepNumber, const GhostPosition& pose);

    bool recording() const { return recording_; }

protected:
    void Step(int64_t stepNumber) override;

private:
    bool recording_ = false;
};

}  // namespace qx
