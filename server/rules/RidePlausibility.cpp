#include "server/rules/RidePlausibility.h"

#include <algorithm>
#include <cmath>

#include "game/ghosts/GhostFile.h"

namespace qxs {

std::optional<std::string> RidePlausibility::Check(qx::GhostFile& ghost, const RideRecord& ride,
                                                   std::optional<double> levelLength) {
    if (!ghost.Valid()) return "not a ghost file";
    if (*ghost.Vehicle != ride.vehicle) return "the ghost drives another vehicle";
    // The distance is judged by where the ghost was while the ride's clock ran:
    // the recording goes on through the end-of-run pause, when a car that
    // crossed the finish at speed rolls on well past it.
    const int64_t rideSteps = std::llround(ride.time / stepSeconds);
    int64_t steps = 0;
    int64_t x = 0, farthest = 0;
    while (auto r = ghost.Get()) {
        if ((*r)[0] <= 0) return "a record spans no physics step";
        bool duringRide = steps <= rideSteps;
        steps += (*r)[0];
        x += (*r)[1];
        if (duringRide) farthest = std::max(farthest, x);
    }
    const double recorded = static_cast<double>(steps) * stepSeconds;
    // The recording starts with the clock; it may run longer (standing still
    // while refuelling, the end-of-run pause) but never shorter.
    if (recorded + 0.5 < ride.time) return "the ghost is shorter than the ride's time";
    const double slack = 60.0 * static_cast<double>(ride.refueled + 1) + 10.0;
    if (recorded > ride.time + slack) return "the ghost is far longer than the ride's time";
    const double distance = static_cast<double>(farthest) / 100.0 * metersPerUnit;
    const double tolerance = 3.0 + 0.03 * static_cast<double>(ride.distance);
    if (std::abs(distance - static_cast<double>(ride.distance)) > tolerance)
        return "the ghost's distance disagrees with the ride's";
    if (levelLength && static_cast<double>(ride.distance) > *levelLength * 1.02 + 3.0)
        return "the ride is longer than its level";
    return std::nullopt;
}

}  // namespace qxs
