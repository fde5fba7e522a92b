/*
 * Turns one chassis pose per physics step into relative records in a GhostFile. Awake makes a
 * fresh file, the first OnEnable hands the current pose to BeginRecording as the origin, and each
 * Step passes the pose on to Record. Record compares it with savedPosition, the sum of the deltas
 * already written, so whatever clamping cuts off stays in the next difference and is caught up
 * later. BeginRecording has to come first, because Record ignores poses until then.
 */
#include "game/ghosts/GhostVehicleRecorder.h"

#include "game/vehicles/CarScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace qx {
namespace {
constexpr int64_t kMaxDelta = 127;
constexpr int64_t kMaxFrames = 127;
// Records are written at most this often while the vehicle moves slowly.
constexpr int64_t kMinFrames = 4;
}  // namespace

void GhostVehicleRecorder::Awake() {
    GhostVehicle::Awake();
    if (vehicleIdentifier.empty() && vehicle) vehicleIdentifier = vehicle->identifier;
    file = std::make_shared<GhostFile>();
    if (!vehicleIdentifier.empty()) file->Vehicle = vehicleIdentifier;
}

void GhostVehicleRecorder::OnEnable() {
    if (recording_) return;
    if (!chassisTransform) {
        qe::Log::Warning("GhostVehicleRecorder on \"" + name() + "\" has no chassis to record");
        SetEnabled(false);
        return;
    }
    BeginRecording(ChassisPose());
}

void GhostVehicleRecorder::Step(int64_t stepNumber) {
    if (recording_) Record(stepNumber, ChassisPose());
}

void GhostVehicleRecorder::BeginRecording(const GhostPosition& start) {
    if (!file) file = std::make_shared<GhostFile>();
    if (!file->Vehicle && !vehicleIdentifier.empty()) file->Vehicle = vehicleIdentifier;
    savedPosition = start;
    savedFrame = 0;
    file->OriginX = static_cast<int32_t>(start.x);
    file->OriginY = static_cast<int32_t>(start.y);
    file->OriginR = static_cast<int32_t>(start.r);
    recording_ = true;
}

void GhostVehicleRecorder::Record(int64_t stepNumber, const GhostPosition& pose) {
    if (!recording_) return;
    int64_t n = stepNumber - savedFrame;
    if (n < 1) return;  // not a new step
    // Called once per step n never exceeds 127; a caller that skipped steps
    // gets them as standing still so every record stays in range.
    while (n > kMaxFrames) {
        file->Add(static_cast<int8_t>(kMaxFrames), 0, 0, 0);
        savedFrame += kMaxFrames;
        n -= kMaxFrames;
    }

    GhostPosition d = pose - savedPosition;
    int64_t dx = std::clamp(d.x, -kMaxDelta, kMaxDelta);
    int64_t dy = std::clamp(d.y, -kMaxDelta, kMaxDelta);
    // Clamped motion is written at once, even after a single step. A gap of 300 in x goes out as
    // 127, which leaves 173 for the next step if the chassis stands still.
    bool movedFar = dx != d.x || dy != d.y;
    int64_t dr = d.r;
    if (d.r > kMaxDelta) {
        dr = kMaxDelta;
    } else if (d.r < -kMaxDelta) {
        dr = -kMaxDelta;
    } else if (!movedFar) {
        if (n < kMinFrames) return;
        // A vehicle that stays within one hundredth of a unit gets a record only when n reaches
        // 127, the most one record can hold.
        if (dr == 0 && std::abs(dx) <= 1 && std::abs(dy) <= 1 && n != kMaxFrames) return;
    }

    file->Add(static_cast<int8_t>(n), static_cast<int8_t>(dx), static_cast<int8_t>(dy), static_cast<int8_t>(dr));
    savedFrame = stepNumber;
    savedPosition = savedPosition + GhostPosition{dx, dy, dr};
}

void GhostVehicleRecorder::Freeze(float time) {
    if (!file) return;
    float step = qe::Time::fixedDeltaTime();
    // Written as a negated comparison so that NaN is turned away as well.
    if (!(time > 0.0f) || !(step > 0.0f)) return;
    // No more steps than a full record buffer could ever hold.
    constexpr double kMostSteps = static_cast<double>(GhostFile::capacity / 4) * kMaxFrames;
    // Capped before the conversion, since a huge time would not fit an int64_t.
    double steps = std::min(static_cast<double>(time / step), kMostSteps);
    auto n = static_cast<int64_t>(steps);
    while (n > 0) {
        int64_t k = std::min(n, kMaxFrames);
        file->Add(static_cast<int8_t>(k), 0, 0, 0);
        n -= k;
    }
}

QE_REGISTER_COMPONENT(GhostVehicleRecorder);

}  // namespace qx
