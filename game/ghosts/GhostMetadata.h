#pragma once
#include <string>

#include "engine/core/Guid.h"

namespace qx {

// What is known about one ghost, keyed by its ride identifier.
struct GhostMetadata {
    std::string level;        // level identifier
    qe::Guid ride;            // the run; names the cached files
    std::string url;          // where the ghost bytes can be downloaded (server ghosts)
    bool personalBest = false;
    std::string nick;         // the ghost owner's display name (server ghosts)
    std::string avatar;
    int distance = 0;         // metres
    float time = 0.0f;        // seconds
    float progress = 0.0f;
    std::string driverStyle;  // driver style shown on the ghost's driver

    friend bool operator==(const GhostMetadata&, const GhostMetadata&) = default;
};

}  // namespace qx
