#pragma once
#include <cstdint>
#include <string>

namespace qxs {

// One ranked entry of a leaderboard: a player's verified best ride of a level.
struct BoardRow {
    int64_t rank = 0;
    int64_t profile = 0;
    std::string nick, avatar, style, vehicle, ride;
    int64_t distance = 0;
    double time = 0, progress = 0;
    bool completed = false;
};

}  // namespace qxs
