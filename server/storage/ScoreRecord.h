#pragma once
#include <cstdint>
#include <string>

namespace qxs {

// A level's best score in the player's progress.
struct ScoreRecord {
    std::string level;
    double progress = 0;
    bool completed = false;
    int64_t distance = 0;
    double time = 0;
    bool star1 = false, star2 = false, star3 = false;
    int64_t seenRank = 0;  // the rank the player last acknowledged (flags)
};

}  // namespace qxs
