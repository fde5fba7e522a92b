#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace qxs {

// What a request's identity check needs of a profile: its id, the device it
// is bound to and its country (the country leaderboard's key).
struct ProfileBinding {
    int64_t id = 0;
    std::string uuid;
    std::optional<std::string> device;
    std::string country;
    // With BindingByUuid's `level`: whether the player has a best score of
    // it, and the rank he last saw there.
    bool hasScore = false;
    int64_t seenRank = 0;
};

}  // namespace qxs
