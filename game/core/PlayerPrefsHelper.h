#pragma once
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Guid.h"

namespace qx {

// Stored preferences with registered defaults (which the server's remote
// configuration may replace), GUID values and one-time message markers.
class PlayerPrefsHelper {
public:
    // Key -> default value (true/false or a number). Filled on first use with
    // the four settings flags.
    static std::map<std::string, nlohmann::json>& defaults();

    // The stored whole number; else the registered default as a whole number
    // (true 1, false 0); else 0.
    static int GetInt(const std::string& key);
    static bool GetBool(const std::string& key);
    static void SetBool(const std::string& key, bool value);

    // The stored GUID text parsed; the empty GUID when nothing, an empty text
    // or a text that is no GUID is stored (the last with a warning).
    static qe::Guid GetGuid(const std::string& key);
    static void SetGuid(const std::string& key, const qe::Guid& value);

    static void SetDefault(const std::string& key, const nlohmann::json& value);
    // Registers every entry whose value is not null; nothing for anything but an object.
    static void SetDefaults(const nlohmann::json& dictionary);
    // Deletes every stored key that has a registered default.
    static void RestoreDefaults();
    // Back to the built-in defaults (a fresh start, for tests).
    static void ResetDefaults();

    static std::string MessageKey(const std::string& tag);
    // Stores the app version under the tag's key and flushes the store.
    static void SetMessageShown(const std::string& tag);
    // Whether the message was shown: in any version, or in this one.
    static bool IsMessageShown(const std::string& tag, bool anyVersion);
};

}  // namespace qx
