/*
 * Converts GhostMetadata to and from JSON through the to_json and from_json functions that
 * nlohmann::json finds by argument-dependent lookup. Writing emits every field. Reading requires a
 * valid ride and lets the other keys be absent, but a key that is present with the wrong type
 * throws.
 */
#include "game/ghosts/GhostMetadata.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace qx {
namespace {
using json = nlohmann::json;

// Uses the library's own exception type, so a caller can handle these errors together with those
// that nlohmann::json raises for mismatched types.
[[noreturn]] void Bad(const char* key, const char* expected) {
    throw json::type_error::create(302, std::string("\"") + key + "\" is not " + expected, nullptr);
}

// NaN and infinity have no JSON form; they are stored as 0.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// An absent key leaves out as it was, which in from_json means the field's default.
void Text(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) Bad(key, "a string");
    out = it->get<std::string>();
}

void Number(const json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) Bad(key, "a number");
    out = it->get<float>();
}
}  // namespace

void to_json(json& j, const GhostMetadata& m) {
    j = json{
        {"level", m.level},
        {"ride", m.ride.ToString()},
        {"url", m.url},
        {"personalBest", m.personalBest},
        {"nick", m.nick},
        {"avatar", m.avatar},
        {"distance", m.distance},
        {"time", Finite(m.time)},
        {"progress", Finite(m.progress)},
        {"driverStyle", m.driverStyle},
    };
}

void from_json(const json& j, GhostMetadata& m) {
    if (!j.is_object()) Bad("value", "an object");
    // Filled separately and moved into m at the end, so a throw part way leaves m unchanged.
    GhostMetadata out;
    std::string ride;
    Text(j, "ride", ride);
    auto guid = qe::Guid::Parse(ride);
    if (!guid) Bad("ride", "a GUID");
    out.ride = *guid;
    Text(j, "level", out.level);
    Text(j, "url", out.url);
    Text(j, "nick", out.nick);
    Text(j, "avatar", out.avatar);
    Text(j, "driverStyle", out.driverStyle);
    if (auto it = j.find("personalBest"); it != j.end()) {
        if (!it->is_boolean()) Bad("personalBest", "true or false");
        out.personalBest = it->get<bool>();
    }
    if (auto it = j.find("distance"); it != j.end()) {
        // A value written with a fraction, such as 12.0, is a float to the library and is
        // rejected.
        if (!it->is_number_integer()) Bad("distance", "a whole number");
        // Compared at 64 bits before narrowing: 3000000000 exceeds 2147483647 and is rejected
        // instead of wrapping to a negative distance. Unsigned values are read as uint64_t, so
        // those above the int64_t range fail too.
        bool inRange = it->is_number_unsigned() ? it->get<uint64_t>() <= INT32_MAX
                                                : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
        if (!inRange) Bad("distance", "a 32-bit number");
        out.distance = static_cast<int>(it->get<int64_t>());
    }
    Number(j, "time", out.time);
    Number(j, "progress", out.progress);
    m = std::move(out);
}

}  // namespace qx
