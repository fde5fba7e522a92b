#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace {

class PlayerPrefsTest : public qxtest::EngineFixture {};

TEST_F(PlayerPrefsTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    qe::PlayerPrefs::SetInt("coins", 42);
    qe::PlayerPrefs::SetString("nick", "Zoë «driver»");
    qe::PlayerPrefs::SetFloat("volume", 0.25f);
    qe::PlayerPrefs::Save();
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
    std::ofstream(dataDir() / "prefs.json") << "{\"values\": {\"a\": {\"type\": \"int\"";
    qe::LogCapture log;
    qe::PlayerPrefs::Reload();
    EXPECT_EQ(qe::PlayerPrefs::GetInt("a", 3), 3);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "prefs.json"));
    qe::PlayerPrefs::SetInt("a", 5);
    qe::PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(qe::PlayerPrefs::GetInt("a"), 5);
}

}  // namespace
