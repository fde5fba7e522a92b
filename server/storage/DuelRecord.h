#pragma once
#include <cstdint>
#include <string>

namespace qxs {

// An asynchronous duel: both sides drive the same level and vehicle.
struct DuelRecord {
    int64_t id = 0;
    std::string uuid, level, vehicle;
    std::string upgrades = "[]";
    int64_t challenger = 0;
    int64_t opponent = 0;  // 0 while a random duel waits for someone
    bool random = false;
    std::string challengerRide, opponentRide;
    bool challengerDone = false, opponentDone = false;
    bool settled = false;
    int64_t createdAt = 0;
};

}  // namespace qxs
