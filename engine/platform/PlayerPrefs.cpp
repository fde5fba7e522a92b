/*
 * Keeps the preferences in one in-memory map that is filled from the file on first access and
 * written back only by Save. Getters, setters and key operations go through Loaded, which reads
 * and parses the file once and, when that fails, carries on with an empty map. Parse and Serialize
 * convert between map and text without touching the file, and a type tag beside each value lets it
 * return as the type it was stored with. Nothing here locks the shared map.
 */
#include "engine/platform/PlayerPrefs.h"

#include <cmath>
#include <limits>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"

namespace qe {
namespace {
using Value = PlayerPrefs::Value;
struct Store {
    bool loaded = false;
    std::map<std::string, Value> values;
};
Store& S() {
    static Store s;
    return s;
}
// Worked out anew at each use, so a changed data folder is followed.
std::filesystem::path FilePath() { return Application::persistentDataPath() / "prefs.json"; }

// One entry {"type": ..., "value": ...}; none, with the reason, when it is
// not a value this store can hold.
std::optional<Value> Entry(const nlohmann::json& entry, std::string& why) {
    // The order matters: the entry is const, and looking up a key it lacks would be undefined, so
    // contains is asked first.
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string() || !entry.contains("value")) {
        why = "not {\"type\": ..., \"value\": ...}";
        return std::nullopt;
    }
    const std::string type = entry["type"].get<std::string>();
    const nlohmann::json& v = entry["value"];
    if (type == "int") {
        if (v.is_number_integer()) {
            // The parser keeps non-negative numbers as unsigned. They are compared as such because
            // 18446744073709551615 read as int64_t would turn into -1 and pass. 2147483648 is
            // refused too, being one above the largest int.
            if (v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                                       : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                             v.get<int64_t>() <= std::numeric_limits<int>::max())
                return Value(static_cast<int>(v.get<int64_t>()));
        }
        why = "not a 32-bit whole number";
        return std::nullopt;
    }
    if (type == "float") {
        if (v.is_number()) {
            double d = v.get<double>();
            // Checked as a double before narrowing: 1e300 is finite but beyond float's range, and
            // converting it would be undefined.
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                return Value(static_cast<float>(d));
        }
        why = "not a finite 32-bit number";
        return std::nullopt;
    }
    if (type == "string") {
        if (v.is_string()) return Value(v.get<std::string>());
        why = "not a text";
        return std::nullopt;
    }
    why = "unknown type \"" + type + "\"";
    return std::nullopt;
}

Store& Loaded() {
    Store& s = S();
    if (s.loaded) return s;
    // Set before the read, so a missing or broken file is tried and reported once, not on every
    // access.
    s.loaded = true;
    s.values.clear();
    std::error_code ec;
    if (!std::filesystem::exists(FilePath(), ec)) return s;
    auto text = ReadFileText(FilePath(), PlayerPrefs::MaxFileSize);
    if (!text) {
        Log::Error("Preferences file " + FilePath().string() + " is unreadable or too large, starting with defaults");
        return s;
    }
    std::string error;
    if (!PlayerPrefs::Parse(*text, s.values, FilePath().string(), &error))
        Log::Error("Preferences file " + FilePath().string() + " is unreadable, starting with defaults: " + error);
    return s;
}
}  // namespace

bool PlayerPrefs::Parse(const std::string& text, std::map<std::string, Value>& out, const std::string& source,
                        std::string* error) {
    // Cleared first, so a refused document leaves out empty instead of holding earlier values.
    out.clear();
    // With exceptions turned off, malformed text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        if (error) *error = "not a {\"values\": {...}} document";
        return false;
    }
    // One bad entry costs only itself.
    for (auto& [key, entry] : doc["values"].items()) {
        std::string why;
        if (auto value = Entry(entry, why)) out[key] = std::move(*value);
        else Log::Warning(source + ": ignoring the preference \"" + key + "\": " + why);
    }
    return true;
}

std::string PlayerPrefs::Serialize(const std::map<std::string, Value>& in) {
    nlohmann::json values = nlohmann::json::object();
    for (auto& [k, v] : in) {
        if (auto* i = std::get_if<int>(&v)) values[k] = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&v)) {
            // A non-finite number would be written as null, which Entry refuses on load, so it is
            // left out.
            if (std::isfinite(*f)) values[k] = {{"type", "float"}, {"value", *f}};
        } else values[k] = {{"type", "string"}, {"value", std::get<std::string>(v)}};
    }
    nlohmann::json doc = {{"values", values}};
    // Texts that are not UTF-8 are stored with replacement characters rather
    // than failing the whole file.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int PlayerPrefs::GetInt(const std::string& key, int d) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return d;
    // Types are not converted: a key stored as a float gives the default here, though HasKey finds
    // it.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return d;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Loaded().values[key] = value; }

float PlayerPrefs::GetFloat(const std::string& key, float d) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return d;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return d;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("Preference \"" + key + "\" not set: " + std::to_string(value) + " is not a finite number");
        return;
    }
    Loaded().values[key] = value;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    if (it == v.end()) return d;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return d;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Loaded().values[key] = value; }

bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) { Loaded().values.erase(key); }

void PlayerPrefs::DeleteAll() { Loaded().values.clear(); }

bool PlayerPrefs::Save() {
    // Loaded makes sure the file was read first, so saving before any other access doesn't replace
    // its entries with an empty map.
    std::string text = Serialize(Loaded().values);
    // Never write what the next start would refuse to read.
    if (text.size() > MaxFileSize) {
        Log::Error("Preferences not saved: " + std::to_string(text.size()) + " bytes is more than " +
                   FilePath().string() + " may hold; the previous file is kept");
        return false;
    }
    return WriteFileAtomic(FilePath(), text);
}

void PlayerPrefs::Reload() {
    // Unsaved changes are dropped as well; Save must come first to keep them.
    S().loaded = false;
    S().values.clear();
}

}  // namespace qe
