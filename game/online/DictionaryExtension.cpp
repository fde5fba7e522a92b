/*
 * Reads typed values out of loosely typed JSON without failing on a wrong type. The getters look a
 * key up, pass what they find to one of the To... converters and fall back to the caller's default
 * when the key is missing, null or not convertible. The converters return an empty optional for a
 * value they cannot represent, and the getters add the range checks of the narrower types. The
 * array getters return an empty optional if there is no array, which differs from an empty array.
 */
#include "game/online/DictionaryExtension.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qx {

namespace {

// A map that is not an object counts as having no keys. The result points into the map, so it must
// not outlive it.
const nlohmann::json* Find(const nlohmann::json& map, const std::string& key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

// Present and not null.
const nlohmann::json* FindSet(const nlohmann::json& map, const std::string& key) {
    const nlohmann::json* v = Find(map, key);
    return v && !v->is_null() ? v : nullptr;
}

// Removes spaces, tabs and line ends at both ends; text made of nothing else becomes empty, which
// the number converters reject.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::optional<int64_t> DictionaryExtension::ToLong(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            // The JSON library keeps large positive integers unsigned; above the int64 maximum the
            // cast would change the value.
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
            return static_cast<int64_t>(u);
        }
        return v.get<int64_t>();
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The bounds lie just inside the int64 range of about 9.22e18, so llround below cannot
        // overflow.
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
        // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<int64_t>(std::llround(d));
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        std::string s = Trim(v.get<std::string>());
        int64_t out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole text must be used up: " 42 " gives 42, while "12.5" stops at the point and is
        // rejected rather than cut to 12.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
    }
    return std::nullopt;
}

std::optional<double> DictionaryExtension::ToDouble(const nlohmann::json& v) {
    if (v.is_number()) {
        double d = v.get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) {
        std::string s = Trim(v.get<std::string>());
        double out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // from_chars also accepts "inf" and "nan", so the finite check is needed for text as well.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty() && std::isfinite(out)) return out;
    }
    return std::nullopt;
}

// Any number other than zero is true, so 0.5 is too. Text must be "true" or "false" in any letter
// case; "1" as text does not convert.
std::optional<bool> DictionaryExtension::ToBoolean(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) {
        std::string s = Trim(v.get<std::string>());
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (s == "true") return true;
        if (s == "false") return false;
    }
    return std::nullopt;
}

std::optional<std::string> DictionaryExtension::ToText(const nlohmann::json& v) {
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return v.get<std::string>();
    // Numbers, booleans and nested values in their JSON text form; bytes that
    // are not UTF-8 are replaced rather than thrown over.
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Unlike the typed getters, a key that is present with null gives null here, not the default.
nlohmann::json DictionaryExtension::GetValue(const nlohmann::json& map, const std::string& key,
                                             const nlohmann::json& def) {
    const nlohmann::json* v = Find(map, key);
    return v ? *v : def;
}

int32_t DictionaryExtension::GetInt(const nlohmann::json& map, const std::string& key, int32_t def) {
    const nlohmann::json* v = FindSet(map, key);
    if (!v) return def;
    auto n = ToLong(*v);
    // Out of range gives the default instead of a wrapped value: 3000000000 fits ToLong but not
    // int32.
    if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max()) return def;
    return static_cast<int32_t>(*n);
}

int64_t DictionaryExtension::GetLong(const nlohmann::json& map, const std::string& key, int64_t def) {
    const nlohmann::json* v = FindSet(map, key);
    if (!v) return def;
    return ToLong(*v).value_or(def);
}

float DictionaryExtension::GetFloat(const nlohmann::json& map, const std::string& key, float def) {
    const nlohmann::json* v = FindSet(map, key);
    if (!v) return def;
    auto d = ToDouble(*v);
    // A double such as 1e39 is finite yet beyond the float range, so it falls back to the default.
    if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return def;
    return static_cast<float>(*d);
}

bool DictionaryExtension::GetBoolean(const nlohmann::json& map, const std::string& key, bool def) {
    const nlohmann::json* v = FindSet(map, key);
    if (!v) return def;
    return ToBoolean(*v).value_or(def);
}

std::string DictionaryExtension::GetString(const nlohmann::json& map, const std::string& key,
                                           const std::string& def) {
    const nlohmann::json* v = FindSet(map, key);
    if (!v) return def;
    return ToText(*v).value_or(def);
}

std::optional<std::vector<int32_t>> DictionaryExtension::GetIntArray(const nlohmann::json& map,
                                                                     const std::string& key) {
    const nlohmann::json* v = FindSet(map, key);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<int32_t> out;
    out.reserve(v->size());
    for (const auto& e : *v) {
        // Elements keep their positions: null, unconvertible and out-of-range ones become 0, so
        // [1, null, "x", 2.6] gives 1, 0, 0, 3.
        auto n = e.is_null() ? std::optional<int64_t>(0) : ToLong(e);
        bool fits = n && *n >= std::numeric_limits<int32_t>::min() && *n <= std::numeric_limits<int32_t>::max();
        out.push_back(fits ? static_cast<int32_t>(*n) : 0);
    }
    return out;
}

std::optional<std::vector<std::optional<std::string>>> DictionaryExtension::GetStringArray(
    const nlohmann::json& map, const std::string& key) {
    const nlohmann::json* v = FindSet(map, key);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::optional<std::string>> out;
    out.reserve(v->size());
    // A null element stays an empty optional, keeping it apart from an empty text; numbers and
    // nested values arrive as JSON text.
    for (const auto& e : *v) out.push_back(ToText(e));
    return out;
}

}  // namespace qx
