/*
 * One reported ride as the rides table holds it, with a status telling how far its check has come.
 */
#pragma once
#include <cstdint>
#include <string>

namespace qxs {

// The numbers are stored and repeated as literals in SQL: never renumber.
enum class RideStatus : int64_t { Kept = 0, AwaitingGhost = 1, Verified = 2, Suspect = 3 };

struct RideRecord {
    std::string uuid;
    int64_t profile = 0;
    std::string world, level, vehicle;
    std::string upgrades = "[]";
    std::string cause;
    double progress = 0;
    bool completed = false;
    int64_t distance = 0;
    double time = 0;
    int64_t coins = 0, refueled = 0;
    std::string duel;  // empty when not a duel ride
    RideStatus status = RideStatus::Kept;
    int64_t createdAt = 0;
};

}  // namespace qxs
