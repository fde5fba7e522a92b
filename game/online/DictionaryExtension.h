#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qx {

// Typed readers of the JSON objects the server sends. Values are converted the
// way the protocol allows (an integer from a number or a numeric string, a
// boolean from true/false or a number, a string from any value's text form).
// A value that cannot be converted (wrong type, out of range) reads as the
// default: a server answer never throws into game code.
class DictionaryExtension {
public:
    // The value under `key` when present (null included), else `def`.
    static nlohmann::json GetValue(const nlohmann::json& map, const std::string& key, const nlohmann::json& def);
    static int32_t GetInt(const nlohmann::json& map, const std::string& key, int32_t def);
    static int64_t GetLong(const nlohmann::json& map, const std::string& key, int64_t def);
    static float GetFloat(const nlohmann::json& map, const std::string& key, float def);
    static bool GetBoolean(const nlohmann::json& map, const std::string& key, bool def);
    static std::string GetString(const nlohmann::json& map, const std::string& key, const std::string& def);
    // Elements read as integers (null or unconvertible gives 0); none unless the value is an array.
    static std::optional<std::vector<int32_t>> GetIntArray(const nlohmann::json& map, const std::string& key);
    // Elements' text forms (null stays none); none unless the value is an array.
    static std::optional<std::vector<std::optional<std::string>>> GetStringArray(const nlohmann::json& map,
                                                                                const std::string& key);

    // Conversions of a single value; none when it cannot be converted.
    static std::optional<int64_t> ToLong(const nlohmann::json& value);
    static std::optional<double> ToDouble(const nlohmann::json& value);
    static std::optional<bool> ToBoolean(const nlohmann::json& value);
    static std::optional<std::string> ToText(const nlohmann::json& value);
};

}  // namespace qx
