/*
 * Checks the translation parser on an inline sample, then the shipped translation tables against
 * the program that uses them. The second check scans sources and content as plain text for keys,
 * requires English to hold each key found, and requires each catalogued language to have exactly
 * the keys English has. It reads the source tree directly, so it needs that tree at the path
 * compiled in.
 */
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/localization/PoFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = QX_CONTENT_SOURCE_DIR;
// Derived from kContent, which must stay declared above it: constants in one file are initialised
// in order of declaration.
const fs::path kSource = kContent.parent_path();

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not an error.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PoFileTest, ReadsEntriesAndSkipsWhatGettextWouldSkip) {
    qe::LogCapture log;
    auto po = qx::PoFile::Parse(R"(# header
msgid ""
msgstr ""
"Project-Id-Version: test\n"
"Language: fr\n"

#. a comment for translators
msgid "multi"
msgstr "first "
"second\n\"quoted\"\t\\"

#, fuzzy
msgid "fuzzy.one"
msgstr "not trusted"

msgid "untranslated"
msgstr ""

msgctxt "menu"
msgid "open"
msgstr "ouvrir"

msgid "coins"
msgid_plural "coins.many"
msgstr[0] "pièce"
msgstr[1] "pièces"

msgid "broken"
msgstr "no end quote

msgid "after.broken"
msgstr "still read"
garbage line
msgid "last"
msgstr "kept")",
                                "test.po");
    EXPECT_EQ(po.language, "fr");
    // The sample is a raw string, so its backslash sequences reach the parser unprocessed and it
    // is the parser that decodes them and joins the continued lines.
    EXPECT_EQ(po.messages.at("multi"), "first second\n\"quoted\"\t\\");
    EXPECT_EQ(po.messages.count("fuzzy.one"), 0u);
    EXPECT_EQ(po.messages.count("untranslated"), 0u);
    // A context is put in front of its id with the byte 4 between them, the separator gettext
    // itself uses, so the same id can exist in several contexts.
    EXPECT_EQ(po.messages.at(std::string("menu") + '\x04' + "open"), "ouvrir");
    // For an entry with plurals, form 0 is what is found under the singular id.
    EXPECT_EQ(po.messages.at("coins"), "pièce");
    EXPECT_EQ(po.messages.count("broken"), 0u);
    EXPECT_EQ(po.messages.count("after.broken"), 0u) << "the garbage line spoils its entry";
    EXPECT_EQ(po.messages.at("last"), "kept");
    EXPECT_EQ(po.errors, 2);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "test.po:33"));
}

// The quoted text that follows each occurrence of `marker` (after spaces,
// ':' or '='), as in GetText("key"), "localizedKey": "key" or localizedKey = "key".
void Collect(const std::string& text, const std::string& marker, std::set<std::string>& keys) {
    for (size_t p = text.find(marker); p != std::string::npos; p = text.find(marker, p + 1)) {
        // For GetText("key") found at 0 the marker ends at 8, where the quote stands; the closing
        // quote is at 12, so three characters from 9 are taken: key.
        size_t i = p + marker.size();
        while (i < text.size() && (text[i] == ' ' || text[i] == ':' || text[i] == '=')) ++i;
        // No quote here means the argument is a variable or a declaration, which names no key.
        if (i >= text.size() || text[i] != '"') continue;
        size_t end = text.find('"', i + 1);
        // Empty strings and unclosed quotes are passed over.
        if (end != std::string::npos && end > i + 1) keys.insert(text.substr(i + 1, end - i - 1));
    }
}

// Keys the code and the content ask for by name.
std::set<std::string> UsedKeys() {
    std::set<std::string> keys;
    // The tests directory is not in this list, so the marker strings in this file are not taken
    // for uses.
    for (const char* dir : {"game", "app", "engine", "content"}) {
        for (auto& e : fs::recursive_directory_iterator(kSource / dir)) {
            auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h" && ext != ".json") continue;
            std::string text = Read(e.path());
            for (const char* m : {"GetText(", "GetUppercasedText(", "SetKey(", "HudText::Get(", "HudText::GetUpper(", "\"localizedKey\":", "localizedKey ="})
                Collect(text, m, keys);
        }
    }
    // Names built from an identifier: every world and vehicle shows its own.
    for (auto& e : fs::directory_iterator(kSource / "content/Worlds"))
        keys.insert("world." + nlohmann::json::parse(Read(e.path())).at("identifier").get<std::string>());
    // A vehicle's key comes from its file name, while a world's comes from the identifier inside
    // its file.
    for (auto& e : fs::directory_iterator(kSource / "content/Vehicles")) keys.insert("vehicle." + e.path().stem().string());
    keys.erase("INSERT_KEY_HERE");
    return keys;
}

TEST(TextTablesTest, EveryLanguageTranslatesEveryKeyEnglishHas) {
    auto catalogue = nlohmann::json::parse(Read(kContent / "locales/languages.json"));
    std::set<std::string> codes;
    // The codes come from the catalogue, so a language added there is checked without a change
    // here.
    for (auto& l : catalogue.at("languages")) codes.insert(l.at("code").get<std::string>());
    for (const char* required : {"en", "de", "es", "fr", "ru", "hi"}) EXPECT_TRUE(codes.count(required)) << required;

    qe::LogCapture log;
    auto english = qx::PoFile::Parse(Read(kContent / "locales/en.po"), "en.po");
    EXPECT_EQ(english.errors, 0);
    const std::set<std::string> used = UsedKeys();
    // The scan itself finds keys in code and in content.
    EXPECT_TRUE(used.count("abbr.m") && used.count("settings.title")) << used.size() << " keys found";
    for (const std::string& key : used) EXPECT_TRUE(english.messages.count(key)) << "English lacks \"" << key << "\"";

    for (const std::string& code : codes) {
        fs::path file = kContent / "locales" / (code + ".po");
        // Stops at a missing file, since Read would hand the parser an empty text and each key
        // would then be reported.
        ASSERT_TRUE(fs::exists(file)) << file;
        auto po = qx::PoFile::Parse(Read(file), code + ".po");
        EXPECT_EQ(po.errors, 0) << code;
        EXPECT_EQ(po.language, code);
        // The two loops together demand equal key sets. Untranslated and fuzzy entries are dropped
        // by the parser, so they show up here as lacking.
        for (auto& [key, text] : english.messages)
            EXPECT_TRUE(po.messages.count(key)) << code << " lacks \"" << key << "\"";
        for (auto& [key, text] : po.messages)
            EXPECT_TRUE(english.messages.count(key)) << code << " has \"" << key << "\" that English lacks";
    }
}

}  // namespace
