#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "server/storage/ScoreRecord.h"

namespace qxs {

// What a ride's answer shows of the player, read in one query: balances,
// vehicles, best scores and the global rank of each scored level that has a
// verified ride.
struct ProgressRecord {
    int64_t gems = 0, coins = 0;
    std::string vehicles = "{}";
    std::map<std::string, ScoreRecord> scores;
    std::map<std::string, int64_t> ranks;
};

}  // namespace qxs
