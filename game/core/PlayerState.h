#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Guid.h"

namespace qx {

class PlayerData;

// The player's saved progress: identifiers, currencies, owned vehicles with
// their upgrade levels, best scores and two timestamps. The game-state
// manager owns the one live record and writes it to "player_data".
class PlayerState {
public:
    static constexpr uint8_t CompletedFlag = 1;
    static constexpr uint8_t Star1Flag = 2;
    static constexpr uint8_t Star2Flag = 4;
    static constexpr uint8_t Star3Flag = 8;
    static constexpr const char* DefaultAvatar = "00";
    static constexpr const char* DefaultCountry = "XX";
    // The largest progress file read or written. Far above any real save (a
    // few hundred bytes); larger files are not ours.
    static constexpr size_t MaxFileSize = 1u << 20;

    // A level's best score (or one ride's score).
    class Score {
    public:
        static constexpr const char* ProgressKey = "progress";
        static constexpr const char* CompletedKey = "completed";
        static constexpr const char* DistanceKey = "distance";
        static constexpr const char* TimeKey = "time";
        static constexpr const char* Star1Key = "star1";
        static constexpr const char* Star2Key = "star2";
        static constexpr const char* Star3Key = "star3";
        static constexpr const char* RankKey = "rank";
        static constexpr const char* FlagKey = "flag";

        // The result of merging a ride into a best score.
        enum class Improvement : int32_t { None = 0, Time = 1, Distance = 2 };

        float Progress = 0;
        bool Completed = false;
        int32_t Distance = 0;
        float Time = 0;
        int32_t Rank = 0;  // from the server; not saved
        bool Flag = false;  // from the server; not saved
        bool Star1 = false;
        bool Star2 = false;
        bool Star3 = false;

        Score() = default;
        Score(float progress, bool completed, int32_t distance, float time, bool star1, bool star2, bool star3);
        // From a server dictionary: absent or mistyped keys give 0 / false.
        explicit Score(const nlohmann::json& values);

        bool AnyStar() const { return Star1 || Star2 || Star3; }
        // "progress", "completed", "distance", "time" and the three stars.
        nlohmann::json ToDictionary() const;
        // Rank and Flag from "rank" and "flag".
        void UpdateRank(const nlohmann::json& values);
        // Merges a ride into this best score. Completion and stars are only
        // ever added; a longer distance takes the ride's progress, distance
        // and time, an equal distance in a shorter time takes the time.
        Improvement UpdateBestScore(const Score& score);

        bool operator==(const Score&) const = default;
    };

    qe::Guid guid;
    qe::Guid deviceUuid;
    int64_t install = 0;
    int64_t playerId = 0;
    std::optional<std::string> invite;
    std::optional<std::string> nick;
    std::optional<std::string> avatar = std::string(DefaultAvatar);
    std::optional<std::string> country = std::string(DefaultCountry);
    int32_t coins = 0;
    int32_t gems = 0;
    std::vector<std::string> unlockedVehicles;
    std::map<std::string, std::vector<int32_t>> availableUpgradeLevels;
    std::map<std::string, std::vector<int32_t>> equippedUpgradeLevels;
    std::map<std::string, Score> bestScores;
    int64_t coinDoublerValidTimestamp = 0;
    int64_t lastFreeGiftTimestamp = -1;

    PlayerState() = default;
    // Converts an old save record.
    explicit PlayerState(const PlayerData& legacyPlayerData);

    // The save file's bytes. Values the format cannot hold are stored so that
    // the file still reads back as written:
    // - a vehicle listed twice in unlockedVehicles is stored once;
    // - upgrade levels are limited to 0..15 (four bits each); a missing entry
    //   of a vehicle's four levels counts as level 1;
    // - Progress is limited to 0..1, Distance to -32768..32767 m (16 bits),
    //   Time to +-21474836 s (its hundredths fill 32 bits);
    // - avatar and country keep their first two characters; a one-digit
    //   avatar gets a leading zero; none or a shorter value is stored as
    //   DefaultAvatar / DefaultCountry.
    // None (with a logged error, so the previous file stays) when the record
    // cannot be stored at all: more than 255 vehicles or best scores, a text
    // that is not valid UTF-8, or more than MaxFileSize bytes in all.
    std::optional<std::vector<uint8_t>> Serialize() const;
    // Parses save-file bytes; none (with a logged error naming `source`) when
    // they are cut off or malformed: no "PLA" version 1 header, a length
    // beyond the end, malformed UTF-8, a vehicle or level listed twice.
    static std::optional<PlayerState> Deserialize(const std::vector<uint8_t>& bytes, const std::string& source);

    // Replaces the file at `path` atomically (temporary file, flush, rename),
    // so a failed or interrupted save leaves the previous one. Failures are
    // logged; returns whether the file was written.
    bool Write(const std::filesystem::path& path) const;
    // The record in the file at `path`; none when it is missing or unreadable.
    static std::optional<PlayerState> Read(const std::filesystem::path& path);

    // JSON form used by the command line tool: the field names as keys,
    // GUIDs as text, absent optional texts as null.
    nlohmann::json ToJson() const;
    // Strict reverse of ToJson: every key must be present with its type; on
    // failure gives none and describes the problem in `error`.
    static std::optional<PlayerState> FromJson(const nlohmann::json& json, std::string* error = nullptr);

    bool operator==(const PlayerState&) const = default;
};

}  // namespace qx
