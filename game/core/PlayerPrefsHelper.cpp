/*
 * Reads and writes preferences in qe::PlayerPrefs and falls back on a table of JSON defaults held
 * in memory. GetInt asks the store first and the table second, and GetBool builds on it, so a
 * stored value wins over a default. SetDefault and SetDefaults change only the table, while
 * RestoreDefaults deletes stored keys so that the table shows through again.
 */
#include "game/core/PlayerPrefsHelper.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/PlayerPrefsKeys.h"

namespace qx {
namespace {
std::map<std::string, nlohmann::json> BuiltIn() {
    return {{PlayerPrefsKeys::GhostEnabled, true},
            {PlayerPrefsKeys::SaveBatteryEnabled, false},
            {PlayerPrefsKeys::LimitZoomEnabled, false},
            {PlayerPrefsKeys::ExtendedControlsEnabled, false}};
}

// Clamps where a cast would wrap or be undefined, so 5000000000 becomes 2147483647. Fractions are
// cut toward zero, and texts, lists and other kinds give 0.
int ToWhole(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>() ? PlayerPrefsKeys::True : PlayerPrefsKeys::False;
    if (v.is_number_integer()) {
        // Unsigned numbers count as integers too and are limited first, since one above 2^63-1
        // would turn negative as int64_t.
        int64_t i = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT32_MAX))
                                           : v.get<int64_t>();
        return static_cast<int>(std::clamp<int64_t>(i, INT32_MIN, INT32_MAX));
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isnan(d)) return 0;
        return static_cast<int>(std::clamp(std::trunc(d), -2147483648.0, 2147483647.0));
    }
    return 0;
}
}  // namespace

std::map<std::string, nlohmann::json>& PlayerPrefsHelper::defaults() {
    static std::map<std::string, nlohmann::json> values = BuiltIn();
    return values;
}

int PlayerPrefsHelper::GetInt(const std::string& key) {
    if (qe::PlayerPrefs::HasKey(key)) return qe::PlayerPrefs::GetInt(key);
    auto it = defaults().find(key);
    return it == defaults().end() ? 0 : ToWhole(it->second);
}

// Exactly 1 means on, so a stored 2 reads as false.
bool PlayerPrefsHelper::GetBool(const std::string& key) { return GetInt(key) == PlayerPrefsKeys::True; }

void PlayerPrefsHelper::SetBool(const std::string& key, bool value) {
    qe::PlayerPrefs::SetInt(key, value ? PlayerPrefsKeys::True : PlayerPrefsKeys::False);
}

qe::Guid PlayerPrefsHelper::GetGuid(const std::string& key) {
    std::string text = qe::PlayerPrefs::GetString(key);
    if (text.empty()) return {};
    if (auto g = qe::Guid::Parse(text)) return *g;
    qe::Log::Warning("Preference \"" + key + "\" holds no GUID: \"" + text + "\"");
    return {};
}

void PlayerPrefsHelper::SetGuid(const std::string& key, const qe::Guid& value) {
    qe::PlayerPrefs::SetString(key, value.ToString());
}

void PlayerPrefsHelper::SetDefault(const std::string& key, const nlohmann::json& value) { defaults()[key] = value; }

void PlayerPrefsHelper::SetDefaults(const nlohmann::json& dictionary) {
    if (!dictionary.is_object()) return;
    for (auto& [key, value] : dictionary.items())
        if (!value.is_null()) SetDefault(key, value);
}

void PlayerPrefsHelper::RestoreDefaults() {
    // Stored keys without a registered default stay. Unlike SetMessageShown, this does not call
    // Save.
    for (auto& [key, value] : defaults()) qe::PlayerPrefs::DeleteKey(key);
}

void PlayerPrefsHelper::ResetDefaults() { defaults() = BuiltIn(); }

std::string PlayerPrefsHelper::MessageKey(const std::string& tag) { return PlayerPrefsKeys::MessagePrefix + tag; }

void PlayerPrefsHelper::SetMessageShown(const std::string& tag) {
    qe::PlayerPrefs::SetString(MessageKey(tag), qe::Application::version());
    qe::PlayerPrefs::Save();
}

bool PlayerPrefsHelper::IsMessageShown(const std::string& tag, bool anyVersion) {
    const std::string key = MessageKey(tag);
    if (!qe::PlayerPrefs::HasKey(key)) return false;
    // A marker stored by version 1.2 and queried in 1.3 counts as shown only with anyVersion.
    return anyVersion || qe::PlayerPrefs::GetString(key) == qe::Application::version();
}

}  // namespace qx
