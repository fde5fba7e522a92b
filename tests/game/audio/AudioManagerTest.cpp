#include <functional>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioManagerImpl.h"
#include "support/EngineFixture.h"

using qx::AudioManager;

namespace qxtest {
namespace {

class AudioManagerTest : public EngineFixture {
protected:
    // The cast gives null if the instance is not the real implementation, so callers assert on the
    // result before using it.
    qx::AudioManagerImpl* UseTemplate() {
        AudioManager::SetTemplate(qe::ContentStore::LoadPrefab("Prefabs/AudioManager"));
        return dynamic_cast<qx::AudioManagerImpl*>(AudioManager::instance());
    }
};

TEST_F(AudioManagerTest, SilentUntilTheTemplateIsSet) {
    qe::LogCapture log;
    AudioManager::PlaySfxClip(qe::AudioClip::Load("Sounds/coin"));
    EXPECT_TRUE(log.Contains("Play: "));
    // This pointer is good only for the check below: once the template is set and a frame has run,
    // no silent manager is left.
    auto* before = AudioManager::instance();
    EXPECT_NE(dynamic_cast<qx::NullAudioManagerImpl*>(before), nullptr);
    auto* real = UseTemplate();
    ASSERT_NE(real, nullptr);
    Advance(1);
    EXPECT_EQ(qe::FindObjectsOfType<qx::NullAudioManagerImpl>().size(), 0u);
    EXPECT_EQ(real->gameObject()->name, "AudioManagerImpl");
}

TEST_F(AudioManagerTest, StoredSwitchesApplyWithoutBeingRewritten) {
    // The switch is stored before the manager exists, so it has to be picked up when the template
    // is put to use.
    qe::PlayerPrefs::SetInt("music_on", 0);
    qe::PlayerPrefs::Save();
    auto* audio = UseTemplate();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(AudioManager::musicOn());
    for (auto& source : audio->musicSources) {
        ASSERT_TRUE(source);
        EXPECT_FALSE(source->enabled());
        EXPECT_TRUE(source->ignoreListenerPause);
    }
    // The default is the opposite of the expected value, so a missing key would fail here instead
    // of passing unnoticed.
    EXPECT_EQ(qe::PlayerPrefs::GetInt("music_on", 1), 0);

    // Setting effects to their current value still sets the level but stores nothing.
    audio->audioMixer->SetFloat("sfxVolume", -20);
    // With the key gone, any write by the next call would show up in HasKey.
    qe::PlayerPrefs::DeleteKey("sfx_on");
    AudioManager::SetSfxOn(true);
    EXPECT_FLOAT_EQ(audio->audioMixer->GetFloat("sfxVolume"), 0);
    EXPECT_FALSE(qe::PlayerPrefs::HasKey("sfx_on"));
    // A real change does both: the level drops to -80 and the new value is stored.
    AudioManager::SetSfxOn(false);
    EXPECT_FLOAT_EQ(audio->audioMixer->GetFloat("sfxVolume"), -80);
    EXPECT_EQ(qe::PlayerPrefs::GetInt("sfx_on", 1), 0);

    AudioManager::SetMusicOn(true);
    EXPECT_TRUE(audio->musicSources[0]->enabled());
    EXPECT_EQ(qe::PlayerPrefs::GetInt("music_on", 0), 1);
}

TEST_F(AudioManagerTest, GameplayClipAndMute) {
    auto* audio = UseTemplate();
    ASSERT_NE(audio, nullptr);
    auto theme = qe::AudioClip::Load("Sounds/Music/forest");
    AudioManager::SetGameplayClip(theme);
    EXPECT_EQ(AudioManager::gameplayClip(), theme);
    AudioManager::SetMusicMode(qx::MusicMode::Gameplay);
    // Muting is kept apart from the music mode, so the mode chosen before it is still there
    // afterwards.
    AudioManager::SetMute(true);
    EXPECT_TRUE(AudioManager::mute());
    AudioManager::SetMute(false);
    EXPECT_EQ(AudioManager::musicMode(), qx::MusicMode::Gameplay);
    AudioManager::PlayClick();
    AudioManager::PlayClick();  // one-shots overlap
    EXPECT_EQ(audio->sfxAudioSource->oneShotCount(), 2);
}

// Music mode and muting pick the mixer's snapshot; each move takes half a
// second of real time (so a paused game still fades), and unmuting returns
// to the current mode's mix.
TEST_F(AudioManagerTest, MusicModeAndMuteMoveTheMixerBetweenSnapshots) {
    auto* audio = UseTemplate();
    ASSERT_NE(audio, nullptr);
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* snapshot;
    };
    // The steps run in order on one manager, each starting from the state the last one left. The
    // menu step is the telling one: the mode changes under mute, yet the mixer stays on AudioOff
    // until the mute ends and only then heads for Menu.
    const Step steps[] = {
        {"gameplay", [] { AudioManager::SetMusicMode(qx::MusicMode::Gameplay); }, "Gameplay"},
        {"advert starts", [] { AudioManager::SetMute(true); }, "AudioOff"},
        {"menu while muted", [] { AudioManager::SetMusicMode(qx::MusicMode::Menu); }, "AudioOff"},
        {"advert ends", [] { AudioManager::SetMute(false); }, "Menu"},
        {"gameplay again", [] { AudioManager::SetMusicMode(qx::MusicMode::Gameplay); }, "Gameplay"},
    };
    for (const Step& s : steps) {
        s.act();
        // A missing target stops the test here, before its name is read.
        ASSERT_NE(audio->audioMixer->targetSnapshot(), nullptr) << s.what;
        EXPECT_EQ(audio->audioMixer->targetSnapshot()->name(), s.snapshot) << s.what;
        Advance(30, 0.02f);  // 0.6 s: the move is over
    }
    auto gameplay = audio->audioMixer->FindGroup("GameplayMusic"), menu = audio->audioMixer->FindGroup("MenuMusic");
    ASSERT_TRUE(gameplay && menu);
    EXPECT_FLOAT_EQ(gameplay->volume(), 0.0f);
    EXPECT_FLOAT_EQ(menu->volume(), -80.0f);

    AudioManager::SetMusicMode(qx::MusicMode::Menu);
    // After 0.25 s of a 0.5 s move, both groups are midway between 0 and -80, hence -40. The
    // second quarter second completes the move.
    Advance(1, 0.0f, 0.25f);  // half way, in real time with the game time stopped
    EXPECT_NEAR(menu->volume(), -40.0f, 1.0f);
    EXPECT_NEAR(gameplay->volume(), -40.0f, 1.0f);
    Advance(1, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(menu->volume(), 0.0f);
    EXPECT_FLOAT_EQ(gameplay->volume(), -80.0f);
    EXPECT_EQ(AudioManager::musicMode(), qx::MusicMode::Menu);
}

}  // namespace
}  // namespace qxtest
