/*
 * Checks what player preferences keep across a save, a restart and a damaged or hand-edited
 * prefs.json. Setters change values in memory, Save writes them out, and Restart or Reload makes
 * the store read the file again, so a value seen after that came from disk. The file tests also
 * write raw JSON and read back the saved text, to control exactly what the loader meets. Captured
 * logs show that rejected values, entries and saves are reported and not dropped silently.
 */
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace {

class PlayerPrefsTest : public qxtest::EngineFixture {};

TEST_F(PlayerPrefsTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    qe::PlayerPrefs::SetInt("coins", 42);
    qe::PlayerPrefs::SetString("nick", "Zoë «driver»");
    qe::PlayerPrefs::SetFloat("volume", 0.25f);
    qe::PlayerPrefs::Save();
    // Set after Save, so it exists in memory alone when Restart discards that state.
    qe::PlayerPrefs::SetInt("unsaved", 1);
    Restart();
    EXPECT_EQ(qe::PlayerPrefs::GetInt("coins"), 42);
    EXPECT_EQ(qe::PlayerPrefs::GetString("nick"), "Zoë «driver»");
    EXPECT_FLOAT_EQ(qe::PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_FALSE(qe::PlayerPrefs::HasKey("unsaved"));
    EXPECT_EQ(qe::PlayerPrefs::GetInt("missing", 7), 7);
    // A key holds one type; reading it as another gives the default.
    EXPECT_EQ(qe::PlayerPrefs::GetString("coins", "none"), "none");
}

TEST_F(PlayerPrefsTest, CorruptFileStartsWithDefaults) {
    // The JSON stops inside the entry for "a", so the document as a whole can't be parsed. The
    // stream is a temporary that closes at the end of the statement, which puts the bytes on disk
    // before Reload.
    std::ofstream(dataDir() / "prefs.json") << "{\"values\": {\"a\": {\"type\": \"int\"";
    qe::LogCapture log;
    qe::PlayerPrefs::Reload();
    EXPECT_EQ(qe::PlayerPrefs::GetInt("a", 3), 3);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "prefs.json"));
    // A damaged file must not block later saves: the new value replaces it and is there after the
    // restart.
    qe::PlayerPrefs::SetInt("a", 5);
    qe::PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(qe::PlayerPrefs::GetInt("a"), 5);
}

}  // namespace

namespace {

class PlayerPrefsFileTest : public qxtest::EngineFixture {
protected:
    // The temporary stream flushes and closes at the semicolon, so a Reload on the next line sees
    // the whole text.
    void Put(const std::string& text) { std::ofstream(dataDir() / "prefs.json", std::ios::binary) << text; }
    // An unreadable file and an empty one both give an empty string here.
    std::string Saved() { return qe::ReadFileText(dataDir() / "prefs.json").value_or(""); }
};

TEST_F(PlayerPrefsFileTest, NonFiniteFloatsNeverReachTheFile) {
    qe::PlayerPrefs::SetFloat("zoom", 1.5f);
    qe::LogCapture log;
    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        qe::PlayerPrefs::SetFloat("zoom", bad);
        qe::PlayerPrefs::SetFloat("fresh", bad);
    }
    // Three bad values, each tried on an existing key and on a new one, make six errors.
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 6u);
    EXPECT_FLOAT_EQ(qe::PlayerPrefs::GetFloat("zoom"), 1.5f);  // the previous value stays
    EXPECT_FALSE(qe::PlayerPrefs::HasKey("fresh"));
    qe::PlayerPrefs::SetInt("music_on", 1);
    ASSERT_TRUE(qe::PlayerPrefs::Save());
    // JSON has no literal for infinity or NaN, so a null in the text would be the trace of one
    // that slipped through.
    EXPECT_EQ(Saved().find("null"), std::string::npos) << Saved();
    Restart();
    EXPECT_FLOAT_EQ(qe::PlayerPrefs::GetFloat("zoom"), 1.5f);
    EXPECT_EQ(qe::PlayerPrefs::GetInt("music_on"), 1);
}

// A hand-edited or damaged entry costs only itself: the others load, and the
// next save writes them back without the bad one.
TEST_F(PlayerPrefsFileTest, OneBadEntryNeverDiscardsTheOthers) {
    struct Case {
        const char* entry;
        const char* why;
    } cases[] = {
        {R"({"type": "float", "value": 1e300})", "beyond a float"},
        {R"({"type": "float", "value": null})", "written by an older build for an infinity"},
        {R"({"type": "float", "value": "fast"})", "a text as a float"},
        {R"({"type": "int", "value": 1e10})", "beyond 32 bits"},
        {R"({"type": "int", "value": 4294967296})", "beyond 32 bits, whole"},
        {R"({"type": "int", "value": 2.5})", "a fraction as a whole number"},
        {R"({"type": "string", "value": 5})", "a number as a text"},
        {R"({"type": "colour", "value": 5})", "an unknown type"},
        {R"({"value": 5})", "no type"},
        {R"([1, 2])", "not an object"},
    };
    for (const Case& c : cases) {
        // The bad entry sits between good ones in the text: a loader that gave up at it would
        // still have "a" but lose "z" and "f".
        Put(std::string(R"({"values": {"a": {"type": "int", "value": 7}, "bad": )") + c.entry +
            R"(, "z": {"type": "string", "value": "kept"}, "f": {"type": "float", "value": -0.5}}})");
        // A new capture for each case, so a warning from the previous case can't satisfy this one.
        qe::LogCapture log;
        qe::PlayerPrefs::Reload();
        EXPECT_EQ(qe::PlayerPrefs::GetInt("a"), 7) << c.why;
        EXPECT_EQ(qe::PlayerPrefs::GetString("z"), "kept") << c.why;
        EXPECT_FLOAT_EQ(qe::PlayerPrefs::GetFloat("f"), -0.5f) << c.why;
        EXPECT_FALSE(qe::PlayerPrefs::HasKey("bad")) << c.why;
        EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "\"bad\"")) << c.why;
        ASSERT_TRUE(qe::PlayerPrefs::Save());
        // This time the store reads what Save wrote, not the text from Put.
        qe::PlayerPrefs::Reload();
        EXPECT_EQ(qe::PlayerPrefs::GetInt("a"), 7) << c.why;
        EXPECT_FALSE(qe::PlayerPrefs::HasKey("bad")) << c.why;
    }
}

TEST_F(PlayerPrefsFileTest, TooMuchToStoreKeepsThePreviousFile) {
    qe::PlayerPrefs::SetString("nick", "Driver");
    ASSERT_TRUE(qe::PlayerPrefs::Save());
    const std::string before = Saved();
    // The value alone is as long as the whole file may be, so with its key and the JSON around it
    // the file must exceed the limit.
    qe::PlayerPrefs::SetString("huge", std::string(qe::PlayerPrefs::MaxFileSize, 'x'));
    qe::LogCapture log;
    EXPECT_FALSE(qe::PlayerPrefs::Save());
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "previous file is kept"));
    EXPECT_EQ(Saved(), before);
    // Text that is not UTF-8 is stored, not a reason to lose the file.
    qe::PlayerPrefs::DeleteKey("huge");
    // The byte E9 opens a three-byte sequence in UTF-8, but the string ends there. The test asks
    // that the key survives, not what its text becomes.
    qe::PlayerPrefs::SetString("name", "caf\xe9");
    EXPECT_TRUE(qe::PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(qe::PlayerPrefs::GetString("nick"), "Driver");
    EXPECT_TRUE(qe::PlayerPrefs::HasKey("name"));
}

}  // namespace
