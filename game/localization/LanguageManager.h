#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/localization/LanguageInfo.h"

namespace qx {

// The game's text tables: the language catalogue "locales/languages" and one
// gettext catalogue per language ("locales/<code>.po", message id = text key).
// One per process; it outlives every scene.
class LanguageManager {
public:
    static constexpr const char* CataloguePath = "locales/languages";
    static constexpr const char* English = "en";

    static LanguageManager& Instance();

    // Reads the catalogue again and unloads the table (after the content changed).
    void Reload();

    // Listed in the catalogue (which keeps only languages with a table).
    bool IsLanguageSupported(const std::string& code) const;
    // Loads the table of a supported language; false (and the loaded table
    // kept) when the language is unsupported or its table cannot be read.
    bool ChangeLanguage(const std::string& code);
    // The device's language when it is supported.
    std::optional<LanguageInfo> GetDeviceLanguage() const;
    const std::vector<LanguageInfo>& GetSupportedLanguages() const;

    // The loaded language's text for a key; empty when it has none.
    std::string GetTextValue(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    const std::string& CurrentlyLoadedLanguage() const { return loaded_; }

    // The English table, read from the content anew at each call.
    std::map<std::string, std::string> LoadEnglishTable() const;
    // A language's table read from the content; none (logged) when missing.
    static std::optional<std::map<std::string, std::string>> LoadTable(const std::string& code);

private:
    LanguageManager();
    void ReadCatalogue();
    std::vector<LanguageInfo> languages_;
    std::map<std::string, std::string> table_;
    std::string loaded_;
};

}  // namespace qx
