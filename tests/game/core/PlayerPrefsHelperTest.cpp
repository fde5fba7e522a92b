/*
 * Checks how stored player preferences, registered defaults and fallbacks combine. A read takes
 * the stored value first, then the registered default, then zero; server settings replace defaults
 * without touching what the player has stored. The remaining tests cover GUIDs kept as text and
 * message markers that record the game version. The defaults are shared by the whole process, so
 * the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/PlayerPrefsKeys.h"
#include "support/EngineFixture.h"

namespace {

using qx::PlayerPrefsHelper;
using qx::PlayerPrefsKeys;

class PlayerPrefsHelperTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PlayerPrefsHelper::ResetDefaults();
    }
    // The reset is repeated here because defaults set by one test would otherwise reach later
    // tests, including those using other fixtures. It runs before the base teardown, mirroring the
    // order in SetUp.
    void TearDown() override {
        PlayerPrefsHelper::ResetDefaults();
        EngineFixture::TearDown();
    }
};

TEST_F(PlayerPrefsHelperTest, SettingsFlagsFallBackToRegisteredDefaults) {
    // Matched to SettingsKeys by position. A key added there needs an entry here, or the loop
    // reads past this array.
    const bool fresh[] = {true, false, false, false};
    for (size_t i = 0; i < PlayerPrefsKeys::SettingsKeys.size(); ++i)
        EXPECT_EQ(PlayerPrefsHelper::GetBool(PlayerPrefsKeys::SettingsKeys[i]), fresh[i]) << PlayerPrefsKeys::SettingsKeys[i];
    // A key with neither a stored value nor a default reads as 0.
    EXPECT_EQ(PlayerPrefsHelper::GetInt("unknown"), 0);

    // The server's defaults replace the built-in ones until the player chooses.
    PlayerPrefsHelper::SetDefaults(nlohmann::json{{"LimitZoomEnabled", true}, {"GhostEnabled", nullptr}, {"music_on", 0}});
    EXPECT_TRUE(PlayerPrefsHelper::GetBool("LimitZoomEnabled"));
    EXPECT_TRUE(PlayerPrefsHelper::GetBool("GhostEnabled"));  // null entries are ignored
    EXPECT_EQ(PlayerPrefsHelper::GetInt("music_on"), 0);
    PlayerPrefsHelper::SetBool("LimitZoomEnabled", false);
    EXPECT_FALSE(PlayerPrefsHelper::GetBool("LimitZoomEnabled"));
    // Reads the store directly with a fallback of 7, which would show if false had been left
    // unwritten.
    EXPECT_EQ(qe::PlayerPrefs::GetInt("LimitZoomEnabled", 7), PlayerPrefsKeys::False);

    PlayerPrefsHelper::SetDefaults(nlohmann::json::array({1}));  // not a dictionary: nothing
    PlayerPrefsHelper::SetDefaults(nlohmann::json());
    // Neither an array nor a JSON null may add or remove a default.
    EXPECT_EQ(PlayerPrefsHelper::defaults().size(), 5u);

    // Restoring forgets the player's choices for keys with defaults only.
    qe::PlayerPrefs::SetString("language", "de");
    PlayerPrefsHelper::SetBool("GhostEnabled", false);
    PlayerPrefsHelper::RestoreDefaults();
    EXPECT_TRUE(PlayerPrefsHelper::GetBool("GhostEnabled"));
    // Reads true again because the server's default is still registered; only the player's stored
    // false is gone.
    EXPECT_TRUE(PlayerPrefsHelper::GetBool("LimitZoomEnabled"));
    // The stored key is removed, not overwritten with the default, so a later change of default
    // can still take effect.
    EXPECT_FALSE(qe::PlayerPrefs::HasKey("GhostEnabled"));
    EXPECT_EQ(qe::PlayerPrefs::GetString("language"), "de");
}

TEST_F(PlayerPrefsHelperTest, GuidValues) {
    // With nothing stored, the result is the empty GUID.
    EXPECT_TRUE(PlayerPrefsHelper::GetGuid(PlayerPrefsKeys::RecoveryProfile).IsEmpty());
    auto g = *qe::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    PlayerPrefsHelper::SetGuid(PlayerPrefsKeys::RecoveryProfile, g);
    EXPECT_EQ(qe::PlayerPrefs::GetString("RecoveryProfile"), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(PlayerPrefsHelper::GetGuid("RecoveryProfile"), g);
    qe::PlayerPrefs::SetString("RecoveryDevice", "");
    EXPECT_TRUE(PlayerPrefsHelper::GetGuid("RecoveryDevice").IsEmpty());
    qe::PlayerPrefs::SetString("RecoveryDevice", "not a guid");
    // The capture starts only now, so the one warning counted comes from reading the malformed
    // text.
    qe::LogCapture log;
    EXPECT_TRUE(PlayerPrefsHelper::GetGuid("RecoveryDevice").IsEmpty());
    EXPECT_EQ(log.Count(qe::LogLevel::Warning), 1u);
}

TEST_F(PlayerPrefsHelperTest, MessageMarkersRememberTheVersion) {
    EXPECT_EQ(PlayerPrefsHelper::MessageKey(PlayerPrefsKeys::FriendsBadgeTag), "Message-FriendsBadge2");
    // With true, a marker from any version counts as shown; with false, only one from the current
    // version does. With no marker, both answer false.
    EXPECT_FALSE(PlayerPrefsHelper::IsMessageShown("RatePrompt", true));
    EXPECT_FALSE(PlayerPrefsHelper::IsMessageShown("RatePrompt", false));
    PlayerPrefsHelper::SetMessageShown("RatePrompt");
    EXPECT_TRUE(PlayerPrefsHelper::IsMessageShown("RatePrompt", false));
    // The marker is flushed at once: it survives a restart.
    Restart();
    // The marker's value is the version string itself, which later reads compare with the running
    // version.
    EXPECT_EQ(qe::PlayerPrefs::GetString("Message-RatePrompt"), qe::Application::version());

    // Shown by an older version: shown again after the update unless asked for any version.
    qe::PlayerPrefs::SetString("Message-ReorderedAlert", "0.0.1-old");
    // Written straight to the store under the full "Message-" key, since SetMessageShown would
    // record the current version.
    qe::PlayerPrefs::SetString("Message-FriendsBadge2", "0.0.1-old");
    EXPECT_FALSE(PlayerPrefsHelper::IsMessageShown("ReorderedAlert", false));
    EXPECT_TRUE(PlayerPrefsHelper::IsMessageShown("FriendsBadge2", true));
}

}  // namespace
