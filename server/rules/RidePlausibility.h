#pragma once
#include <optional>
#include <string>

#include "server/storage/RideRecord.h"

namespace qx {
class GhostFile;
}

namespace qxs {

// Does a ghost agree with the ride it was uploaded for? The recording's length
// in physics steps must cover the reported time, its farthest point must match
// the reported distance, and the ride must fit in the level when its length is known.
class RidePlausibility {
public:
    static constexpr double stepSeconds = 0.02;   // the game's fixed physics step
    static constexpr double metersPerUnit = 1.5;  // distance = (x - start x) * 1.5

    // The reason the ghost disagrees, or none when it agrees.
    static std::optional<std::string> Check(qx::GhostFile& ghost, const RideRecord& ride,
                                            std::optional<double> levelLength);
};

}  // namespace qxs
