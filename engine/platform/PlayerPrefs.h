#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <variant>

namespace qe {

// Stored key/value preferences: whole numbers, floats and texts under text
// keys. Changes stay in memory until Save(), which writes "prefs.json" in the
// data folder atomically:
//     {"values": {"<key>": {"type": "int" | "float" | "string", "value": ...}}}
// Floats are always finite (SetFloat refuses the others). On load, an entry
// that is not one of these is dropped with a warning and the rest is kept.
class PlayerPrefs {
public:
    using Value = std::variant<int, float, std::string>;
    // Larger files are refused on load and never written.
    static constexpr size_t MaxFileSize = 8u << 20;

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    // A value that is not finite is refused with a logged error.
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // False (logged) when the file could not be written; the previous one stays.
    static bool Save();
    // Forgets the in-memory values; the next access reads the file again
    // (a simulated restart in tests, or after the data folder changed).
    static void Reload();

    // The file's text form. Parse gives false (with `error`) when the text is
    // not such a document at all; entries it cannot hold are left out,
    // warned about under `source`.
    static bool Parse(const std::string& text, std::map<std::string, Value>& out, const std::string& source,
                      std::string* error = nullptr);
    static std::string Serialize(const std::map<std::string, Value>& values);
};

}  // namespace qe
