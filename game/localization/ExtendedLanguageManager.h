#pragma once
#include <optional>
#include <string>

namespace qx {

class LanguageManager;

// Upper-casing with the casing rules of the loaded language.
class ExtendedLanguageManager {
public:
    // `value` upper-cased for the language `manager` has loaded; none stays none.
    static std::optional<std::string> ToUpper(const LanguageManager& manager, const std::optional<std::string>& value);
    static std::string ToUpper(const LanguageManager& manager, const std::string& value);
    // The loaded language's text for `key`, upper-cased (no fallback).
    static std::string GetUppercasedTextValue(const LanguageManager& manager, const std::string& key);

    // Upper-cases UTF-8 text by the rules of a language code: Latin, Greek
    // and Cyrillic letters; German ß becomes "SS"; Turkish and Azerbaijani
    // dotted i becomes İ; scripts without case pass unchanged.
    static std::string UpperCase(const std::string& text, const std::string& language);
};

}  // namespace qx
