#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "server/storage/ScoreRecord.h"

namespace qxs {

// What the server accepts as identifiers, nicknames and avatars; failures are 400.
class InputRules {
public:
    static constexpr int MaxUpgradeLevel = 11;
    // Level, world, vehicle, style identifiers: 1-64 of [A-Za-z0-9_.-].
    static bool IsIdentifier(const std::string& s);
    static void RequireIdentifier(const std::string& s, const char* what);
    // Nicknames: 2-24 characters of valid UTF-8 text, no control characters.
    static bool IsNick(const std::string& s);
    // Avatars: picture names, 1-32 of [A-Za-z0-9_-].
    static bool IsAvatar(const std::string& s);
    // A score object of the progress ("distance", "time", ...); 400 on wrong types.
    static ScoreRecord ReadScore(const std::string& level, const nlohmann::json& value);
    // {"vehicle": [levels...]} with each level kept within 1..11; 400 on wrong types.
    static nlohmann::json ReadVehicles(const nlohmann::json& value);
};

}  // namespace qxs
