#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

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

// The record as a JSON object, members named like the fields; the ride is
// its GUID text. Reading keeps the defaults of missing members and throws
// nlohmann::json::type_error for a member of the wrong type, a distance out
// of range or a ride that is not a GUID.
void to_json(nlohmann::json& j, const GhostMetadata& m);
void from_json(const nlohmann::json& j, GhostMetadata& m);

}  // namespace qx
