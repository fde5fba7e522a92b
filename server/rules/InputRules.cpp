/*
 * Checks and normalises client input before it is stored or used as a key. The Is methods only
 * answer yes or no, while the Require and Read methods throw HttpError 400. Numbers of the right
 * type but out of range are pulled into range rather than refused.
 */
#include "server/rules/InputRules.h"

#include <algorithm>

#include "game/core/Utf8.h"
#include "server/http/HttpError.h"
#include "server/http/JsonBody.h"

namespace qxs {

bool InputRules::IsIdentifier(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    // Explicit ASCII ranges keep the result independent of the locale and shut out slashes, spaces
    // and non-ASCII bytes.
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

void InputRules::RequireIdentifier(const std::string& s, const char* what) {
    if (!IsIdentifier(s)) throw HttpError(400, std::string(what) + " is not a valid identifier");
}

bool InputRules::IsNick(const std::string& s) {
    // 96 bytes is 24 characters of at most four bytes each. Validity is checked first, because the
    // count below relies on well-formed UTF-8.
    if (s.empty() || s.size() > 96 || !qx::Utf8::IsValid(s)) return false;
    size_t characters = 0;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) return false;
        // Continuation bytes (10xxxxxx) are skipped, so the two bytes of "é" count as one
        // character.
        if ((c & 0xC0) != 0x80) ++characters;
    }
    if (s.find_first_not_of(' ') == std::string::npos) return false;
    return characters >= 2 && characters <= 24;
}

bool InputRules::IsAvatar(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

ScoreRecord InputRules::ReadScore(const std::string& level, const nlohmann::json& value) {
    RequireIdentifier(level, "a score's level");
    if (!value.is_object()) throw HttpError(400, "a score must be an object");
    JsonBody s(value);
    ScoreRecord r;
    r.level = level;
    // A progress of 1.7 is stored as 1, and a negative one as 0.
    r.progress = std::clamp(s.Number("progress"), 0.0, 1.0);
    r.completed = s.Bool("completed");
    r.distance = std::clamp<int64_t>(s.Int("distance"), 0, 10'000'000);
    r.time = std::clamp(s.Number("time"), 0.0, 1.0e7);
    r.star1 = s.Bool("star1");
    r.star2 = s.Bool("star2");
    r.star3 = s.Bool("star3");
    return r;
}

// Null means no vehicles. Lists are clamped and then filled with 1 up to four entries, the slots
// StoreRoutes::Buy addresses: [3, 20] becomes [3, 11, 1, 1]. Lists of five to eight entries keep
// their length.
nlohmann::json InputRules::ReadVehicles(const nlohmann::json& value) {
    if (value.is_null()) return nlohmann::json::object();
    if (!value.is_object()) throw HttpError(400, "\"vehicles\" must be an object");
    nlohmann::json out = nlohmann::json::object();
    for (auto& [id, levels] : value.items()) {
        RequireIdentifier(id, "a vehicle");
        if (!levels.is_array() || levels.size() > 8) throw HttpError(400, "upgrade levels must be an array of integers");
        nlohmann::json list = nlohmann::json::array();
        for (auto& l : levels) {
            if (!l.is_number_integer()) throw HttpError(400, "upgrade levels must be an array of integers");
            list.push_back(std::clamp<int64_t>(l.get<int64_t>(), 1, MaxUpgradeLevel));
        }
        while (list.size() < 4) list.push_back(1);
        out[id] = list;
    }
    return out;
}

}  // namespace qxs
