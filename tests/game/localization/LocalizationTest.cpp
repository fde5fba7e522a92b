/*
 * Checks how the game picks its language, looks up texts, changes their case and tells listeners
 * about a change. Most tests install small tables through UseSmallTables, which also reloads the
 * language manager, and then drive it through Localization. The chosen language is shared with
 * PlayerPrefs and the device locale, so a test has to prepare both before the restart that reads
 * them.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/localization/ExtendedLanguageManager.h"
#include "game/localization/LanguageManager.h"
#include "game/localization/Localization.h"
#include "game/localization/LocalizedText.h"
#include "tests/game/localization/LocalizationTestSupport.h"

namespace {

using qx::Localization;

class LocalizationTest : public qxtest::LocalizationFixture {
protected:
    // English, French and German tables; "only.en" exists in English only.
    void UseSmallTables() {
        // The French "empty" entry has no English counterpart, so looking it up runs through the
        // whole fallback chain.
        UseContent({
            {"locales/languages.json",
             R"({"languages": [{"code": "en", "name": "English"}, {"code": "fr", "name": "Français"},
                               {"code": "de", "name": "Deutsch"}, {"code": "it", "name": "Italiano"}]})"},
            {"locales/en.po", Po("en", {{"abbr.m", "m"}, {"greeting", "Hello"}, {"only.en", "café street"}})},
            {"locales/fr.po", Po("fr", {{"abbr.m", "m"}, {"greeting", "Bonjour"}, {"empty", ""}})},
            {"locales/de.po", Po("de", {{"abbr.m", "m"}, {"greeting", "Grüß dich"}})},
            // "it" is listed but has no table: it is not offered.
        });
    }
};

// A stored language wins if it is supported, then the device language, then English. An empty
// stored code counts as none. Whatever is chosen is written back, so an unsupported "xx" is
// replaced by "en".
TEST_F(LocalizationTest, StartChoosesStoredThenDeviceThenEnglish) {
    UseSmallTables();
    const struct {
        const char* stored;  // null: nothing stored
        const char* device;
        const char* expected;
    } cases[] = {
        {nullptr, "sv_SE.UTF-8", "en"},  // unsupported device language
        {nullptr, "de_AT.UTF-8", "de"},
        {nullptr, "it_IT.UTF-8", "en"},  // listed without a table
        {"fr", "de_DE.UTF-8", "fr"},
        {"", "de_DE.UTF-8", "de"},
        {"xx", "sv_SE", "en"},  // a stored code that is not supported is chosen again
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " / " + (c.stored ? c.stored : "none"));
        // Without this the language stored by the previous case would win over the device language
        // of the next one.
        qe::PlayerPrefs::DeleteAll();
        if (c.stored) qe::PlayerPrefs::SetString("language", c.stored);
        // Saved before the restart so that the stored code is there to be read when the language
        // is chosen again.
        qe::PlayerPrefs::Save();
        SetDeviceLanguage(c.device);
        Restart();
        EXPECT_EQ(Localization::Language(), c.expected);
        EXPECT_EQ(qe::PlayerPrefs::GetString("language"), c.expected);
        // Nothing here calls Save between the two restarts, so the value survives only if the
        // choice was saved when it was made.
        Restart();
        EXPECT_EQ(qe::PlayerPrefs::GetString("language"), c.expected) << "saved at once";
    }
    // The order is that of languages.json, with Italian left out because it has no table.
    std::vector<std::string> codes;
    for (auto& l : qx::LanguageManager::Instance().GetSupportedLanguages()) codes.push_back(l.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "fr", "de"}));
}

TEST_F(LocalizationTest, ChangingLanguageNotifiesOnceAndStores) {
    UseSmallTables();
    int calls = 0;
    Localization::AddOnLanguageChanged([&] { ++calls; });
    ASSERT_EQ(Localization::Language(), "en");

    // With the key removed, even writing the same "en" again would show up in the HasKey check
    // below.
    qe::PlayerPrefs::DeleteKey("language");
    Localization::SetLanguage("en");
    Localization::SetLanguage("it");
    Localization::SetLanguage("zz");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(qe::PlayerPrefs::HasKey("language")) << "nothing written for the same or an unsupported language";
    EXPECT_EQ(Localization::Language(), "en");

    Localization::SetLanguage("fr");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(qe::PlayerPrefs::GetString("language"), "fr");
    EXPECT_EQ(Localization::GetText("greeting"), "Bonjour");
    EXPECT_EQ(Localization::Meter(), "\u202Fm");
    EXPECT_EQ(Localization::CurrentCulture().numberGroupSeparator, "\u202F") << "no-break space turned narrow";
    EXPECT_EQ(Localization::CurrentCulture().numberDecimalSeparator, ",");
}

// HasKey looks at the current language alone, while GetText goes on to English and finally returns
// the key itself. A key can therefore be reported as absent and still give a proper text, as
// "only.en" does in French.
TEST_F(LocalizationTest, LookupFallsBackToEnglishThenToTheKey) {
    UseSmallTables();
    Localization::SetLanguage("fr");
    EXPECT_TRUE(Localization::HasKey("greeting"));
    EXPECT_FALSE(Localization::HasKey("only.en"));
    EXPECT_EQ(Localization::GetText("only.en"), "café street");
    EXPECT_EQ(Localization::GetUppercasedText("only.en"), "CAFÉ STREET");
    EXPECT_EQ(Localization::GetText("empty"), "empty") << "an empty text counts as missing";
    EXPECT_EQ(Localization::GetText("nowhere"), "nowhere");
    Localization::SetLanguage("de");
    EXPECT_EQ(Localization::GetUppercasedText("greeting"), "GRÜSS DICH");
}

// The language code is passed in directly, so no tables are needed for it. Turkish maps i to a
// dotted capital and ı to a plain I, German ß grows into two letters, Devanagari has no case, and
// a byte that is not valid UTF-8 passes through unchanged.
TEST_F(LocalizationTest, UpperCasingFollowsTheLanguage) {
    const struct {
        const char* lang;
        const char* text;
        const char* upper;
    } cases[] = {
        {"fr", "élève à l'œuvre", "ÉLÈVE À L'ŒUVRE"},
        {"de", "straße", "STRASSE"},
        {"en", "istanbul", "ISTANBUL"},
        {"tr", "istanbul ılık", "İSTANBUL ILIK"},
        {"ru", "привет, ёж", "ПРИВЕТ, ЁЖ"},
        {"es", "niño", "NIÑO"},
        {"pl", "źdźbło łąki", "ŹDŹBŁO ŁĄKI"},
        {"hi", "नमस्ते 5km", "नमस्ते 5KM"},
        {"en", "bad \xFF byte", "BAD \xFF BYTE"},
    };
    for (auto& c : cases) EXPECT_EQ(qx::ExtendedLanguageManager::UpperCase(c.text, c.lang), c.upper) << c.text;
    // An absent text stays absent and does not become an empty string.
    EXPECT_EQ(qx::ExtendedLanguageManager::ToUpper(qx::LanguageManager::Instance(), std::optional<std::string>()),
              std::nullopt);
}

TEST_F(LocalizationTest, LocalizedTextsFollowTheLanguageWhileEnabled) {
    UseSmallTables();
    auto make = [](const char* name, const char* key, bool upper) {
        auto* go = qe::GameObject::Create(name);
        // Kept inactive while it is set up, so the component first runs with its key and case flag
        // in place. The texts are then right as soon as the object is activated, without advancing
        // a frame.
        go->SetActive(false);
        auto* text = go->AddComponent<qe::Text>();
        auto* l = go->AddComponent<qx::LocalizedText>();
        // A null key leaves the component's default, which is in no table and so appears as the
        // text itself.
        if (key) l->localizedKey = key;
        l->upperCase = upper;
        go->SetActive(true);
        return text;
    };
    auto* title = make("Title", "greeting", true);
    auto* hidden = make("Hidden", "greeting", false);
    auto* unset = make("Unset", nullptr, false);
    EXPECT_EQ(title->text, "HELLO");
    EXPECT_EQ(unset->text, "INSERT_KEY_HERE");

    // An inactive text gets no announcements, so it still says "Hello" after the switch to French
    // and is refreshed only on activation.
    hidden->gameObject()->SetActive(false);
    Localization::SetLanguage("fr");
    EXPECT_EQ(title->text, "BONJOUR");
    EXPECT_EQ(hidden->text, "Hello");
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(hidden->text, "Bonjour") << "catches up when enabled again";

    // A text destroyed by an earlier handler during the announcement is
    // dropped from it (the sanitizer build would catch a call to it).
    Localization::AddOnLanguageChanged([&] { qe::DestroyImmediate(hidden->gameObject()); });
    // Disabling drops the handler and enabling adds it again at the end of the list, which puts it
    // behind the one that destroys its object.
    hidden->gameObject()->SetActive(false);
    hidden->gameObject()->SetActive(true);  // its handler now runs after the destroyer
    // From here on the hidden pointer dangles, so only the title may be read.
    Localization::SetLanguage("de");
    EXPECT_EQ(title->text, "GRÜSS DICH");
}

// The texts are read inside the scene builder, before any frame has run on the new scene. A
// manager that loaded its tables later would yield the bare key "greeting" here.
TEST_F(LocalizationTest, AManagerFirstUsedWhileASceneIsBuiltIsReadyAtOnce) {
    UseSmallTables();
    SetDeviceLanguage("fr_FR.UTF-8");
    // Filled in by the builder through references, so both must outlive the load.
    std::string seen, meter;
    qe::SceneManager::Register("LocalizationDuringBuild", [&](qe::Scene&) {
        seen = Localization::GetText("greeting");
        meter = Localization::Meter();
    });
    qe::SceneManager::LoadScene("LocalizationDuringBuild");
    Advance(2);
    EXPECT_EQ(seen, "Bonjour");
    EXPECT_EQ(meter, "\u202Fm");
}

TEST_F(LocalizationTest, RemovingAHandlerWithoutAManagerCreatesNone) {
    // The fixture's set-up has already created a manager, so it has to go before the check means
    // anything.
    Restart();
    ASSERT_FALSE(Localization::HasInstance());
    // No handler was registered, so the number is arbitrary; removing it must simply do nothing.
    Localization::RemoveOnLanguageChanged(42);
    EXPECT_FALSE(Localization::HasInstance());
}

TEST_F(LocalizationTest, MissingTablesAreReportedAndTextsShowTheirKeys) {
    // The capture has to exist before UseContent, which reloads the manager and so causes the
    // first error.
    qe::LogCapture log;
    UseContent({{"locales/languages.json", "{not json"}});
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "locales/languages"));
    EXPECT_EQ(Localization::GetText("greeting"), "greeting");
    // The narrow space is still added in front, even though the unit falls back to its key.
    EXPECT_EQ(Localization::Meter(), "\u202Fabbr.m");
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "texts show their keys"));
}

}  // namespace
