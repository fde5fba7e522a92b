/*
 * Keeps the list of offered languages and the text table of the one that is loaded. The
 * constructor reads the catalogue, and ChangeLanguage must then succeed before GetTextValue or
 * HasKey can find anything. LoadTable is the common route from stored content through PoFile to a
 * map, used both for switching and for the English fallback. English is in the list after every
 * catalogue read, whatever the catalogue held.
 */
#include "game/localization/LanguageManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"
#include "game/localization/PoFile.h"
#include "game/platform/AppHelper.h"

namespace qx {

LanguageManager& LanguageManager::Instance() {
    static LanguageManager manager;
    return manager;
}

LanguageManager::LanguageManager() { ReadCatalogue(); }

void LanguageManager::Reload() {
    // Lookups find nothing after this until ChangeLanguage succeeds again.
    table_.clear();
    loaded_.clear();
    ReadCatalogue();
}

void LanguageManager::ReadCatalogue() {
    languages_.clear();
    auto text = qe::ContentStore::ReadText(CataloguePath);
    // Parsing with exceptions off turns malformed JSON into a discarded value. That and the null
    // value for missing text both fail is_object(), so the list stays empty and English is added
    // below.
    nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (doc.is_object()) {
        qe::JsonFieldReader reader(doc, CataloguePath);
        qe::VisitField(reader, "languages", languages_);
    }
    std::erase_if(languages_, [](const LanguageInfo& l) {
        if (l.code.empty()) return true;
        if (qe::ContentStore::Exists("locales/" + l.code)) return false;
        qe::Log::Error("Language \"" + l.code + "\" has no text table \"locales/" + l.code + "\"; left out");
        // English stays listed even without a table, so being supported does not guarantee that
        // ChangeLanguage succeeds.
        return l.code != English;
    });
    if (std::none_of(languages_.begin(), languages_.end(), [](auto& l) { return l.code == English; })) {
        qe::Log::Error(std::string("Language catalogue \"") + CataloguePath + "\" is missing, malformed or lacks English; " +
                       "offering English only");
        languages_.insert(languages_.begin(), LanguageInfo{English, "English", "English"});
    }
}

bool LanguageManager::IsLanguageSupported(const std::string& code) const {
    return std::any_of(languages_.begin(), languages_.end(), [&](auto& l) { return l.code == code; });
}

std::optional<std::map<std::string, std::string>> LanguageManager::LoadTable(const std::string& code) {
    std::string path = "locales/" + code;
    auto text = qe::ContentStore::ReadText(path);
    if (!text) {
        qe::Log::Error("Text table \"" + path + "\" is missing");
        return std::nullopt;
    }
    // Broken entries do not make the load fail; the parser leaves them out and the remaining
    // messages are used.
    return PoFile::Parse(*text, path).messages;
}

bool LanguageManager::ChangeLanguage(const std::string& code) {
    if (!IsLanguageSupported(code)) return false;
    // Loaded into a local first, so that a failure leaves table_ and loaded_ untouched and still
    // matching each other.
    auto table = LoadTable(code);
    if (!table) return false;
    table_ = std::move(*table);
    loaded_ = code;
    return true;
}

std::optional<LanguageInfo> LanguageManager::GetDeviceLanguage() const {
    std::string code = AppHelper::PreferredLanguage();
    if (!IsLanguageSupported(code)) return std::nullopt;
    for (auto& l : languages_)
        if (l.code == code) return l;
    return std::nullopt;
}

const std::vector<LanguageInfo>& LanguageManager::GetSupportedLanguages() const { return languages_; }

std::string LanguageManager::GetTextValue(const std::string& key) const {
    auto it = table_.find(key);
    // A missing key and an empty text look the same here; HasKey tells them apart.
    return it == table_.end() ? std::string() : it->second;
}

bool LanguageManager::HasKey(const std::string& key) const { return table_.count(key) != 0; }

std::map<std::string, std::string> LanguageManager::LoadEnglishTable() const {
    // Reads and parses the whole table on each call, which is costly in a loop. A missing table
    // gives an empty map.
    auto t = LoadTable(English);
    return t ? std::move(*t) : std::map<std::string, std::string>{};
}

}  // namespace qx
