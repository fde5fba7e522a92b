#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Guid.h"
#include "game/core/NrbfGraph.h"

namespace qx {

// The older save record ("data"), kept only to convert an old save. It was
// written by the .NET object serializer; FromNrbf reads it from the decoded
// object graph by member name.
class PlayerData {
public:
    static constexpr const char* StaticTypeName() { return "PlayerData"; }

    class Score {
    public:
        float Progress = 0;
        bool Completed = false;
        int32_t Distance = 0;
        float Time = 0;
        int32_t Rank = 0;
        bool Flag = false;
    };

    qe::Guid guid;
    qe::Guid deviceUuid;
    int64_t install = 0;
    int64_t playerId = 0;
    std::optional<std::string> invite;
    std::optional<std::string> nick;
    std::optional<std::string> avatar;
    bool premium = false;
    std::optional<std::string> country;
    bool underage = false;
    int32_t coins = 0;
    int32_t jams = 0;
    std::vector<std::string> unlockedWorlds;
    std::vector<std::string> unlockedVehicles;
    std::map<std::string, std::vector<int32_t>> equippedUpgradeLevels;
    std::map<std::string, std::vector<int32_t>> availableUpgradeLevels;
    std::map<std::string, std::vector<int64_t>> temperatures;
    std::map<std::string, int32_t> bestDistances;
    std::map<std::string, int64_t> totalDistances;
    std::map<std::string, Score> bestScores;
    int64_t coinDoublerValidTimestamp = 0;
    int64_t lastFreeGiftTimestamp = 0;
    int64_t lastDailyGiftTimestamp = 0;
    bool ratedGame = false;
    std::optional<std::string> lastRatedVersion;

    // The record at the graph's root. None when the root is not a PlayerData
    // object or a member has an unexpected shape (described in `error`).
    // Missing members keep their defaults; missing collections are empty.
    static std::optional<PlayerData> FromNrbf(const NrbfGraph& graph, std::string* error = nullptr);
};

}  // namespace qx
