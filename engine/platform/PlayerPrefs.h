#pragma once
#include <string>

namespace qe {

// Stored key/value preferences: whole numbers, floats and texts under text
// keys. Changes stay in memory until Save(), which writes "prefs.json" in the
// data folder atomically.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    // Forgets the in-memory values; the next access reads the file again
    // (a simulated restart in tests, or after the data folder changed).
    static void Reload();
};

}  // namespace qe
