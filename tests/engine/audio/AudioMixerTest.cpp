/*
 * Checks how a mixer turns group volumes in decibels into linear gains, and how snapshots, exposed
 * parameters and content documents set those volumes. A group's gain is multiplied along its
 * parents up to Master. A transition moves the groups towards a snapshot's volumes in real time,
 * but a parameter set with SetFloat keeps its group at that value until it is cleared. Most tests
 * use the small group tree from SetUp and let time pass with AdvanceReal.
 */
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {

using qe::AudioMixer;

struct DbCase {
    float decibels;
    float linear;
};

class DecibelConversion : public ::testing::TestWithParam<DbCase> {};

TEST_P(DecibelConversion, LinearGainIsTenToTheDbOverTwenty) {
    EXPECT_NEAR(AudioMixer::DecibelsToLinear(GetParam().decibels), GetParam().linear, 1e-4f);
}

// -6.0206 dB is 20 times log10 of 0.5, so it halves the amplitude, and -20 dB leaves a tenth. -80
// dB and below count as silence.
INSTANTIATE_TEST_SUITE_P(Table, DecibelConversion,
                         ::testing::Values(DbCase{0, 1}, DbCase{-6.0206f, 0.5f}, DbCase{-20, 0.1f}, DbCase{-40, 0.01f},
                                           DbCase{6.0206f, 2}, DbCase{-79.9f, 1.0116e-4f}, DbCase{-80, 0},
                                           DbCase{-200, 0}));

TEST(DecibelConversionBack, RoundTripsAndSilenceIsMinus80) {
    EXPECT_NEAR(AudioMixer::LinearToDecibels(0.5f), -6.0206f, 1e-3f);
    EXPECT_NEAR(AudioMixer::LinearToDecibels(1.0f), 0.0f, 1e-6f);
    // The logarithm of zero is not finite, so zero gain maps to the floor value instead.
    EXPECT_EQ(AudioMixer::LinearToDecibels(0.0f), -80.0f);
}

class AudioMixerTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        mixer = std::make_shared<AudioMixer>();
        music = mixer->AddGroup("Music");
        sfx = mixer->AddGroup("SFX");
        // "UI" hangs below "SFX", so whatever silences "SFX" must silence it too.
        ui = mixer->AddGroup("UI", "SFX");
        ASSERT_TRUE(music && sfx && ui);
        ASSERT_TRUE(mixer->ExposeParameter("sfxVolume", "SFX"));
        // "Menu" sets no volumes of its own. Moving to it takes the groups back to the 0 dB they
        // were made with.
        menu = mixer->AddSnapshot("Menu");
        quiet = mixer->AddSnapshot("Quiet");
        ASSERT_TRUE(quiet->SetValue("Music", -40));
        ASSERT_TRUE(quiet->SetValue("Master", -6.0206f));
    }
    // Real time passes while game time stands still: transitions follow real time.
    void AdvanceReal(float seconds, int frames = 10) { Advance(frames, 0.0f, seconds / static_cast<float>(frames)); }

    std::shared_ptr<AudioMixer> mixer;
    std::shared_ptr<qe::AudioMixerGroup> music, sfx, ui;
    std::shared_ptr<qe::AudioMixerSnapshot> menu, quiet;
};

TEST_F(AudioMixerTest, GroupGainIsTheProductOfItsChain) {
    auto direct = std::make_shared<AudioMixer>();
    auto a = direct->AddGroup("A", "Master", -6.0206f);
    auto b = direct->AddGroup("B", "A", -20.0f);
    auto c = direct->AddGroup("C", "B", 0.0f);
    EXPECT_EQ(b->parent(), a.get());
    EXPECT_NEAR(a->gain(), 0.5f, 1e-4f);
    // The chain multiplies: 0.5 for A times 0.1 for B is 0.05. C adds 0 dB, a factor of 1, and so
    // has the same gain as B.
    EXPECT_NEAR(b->gain(), 0.05f, 1e-4f);
    EXPECT_NEAR(c->gain(), 0.05f, 1e-4f);
    // Unknown parents and duplicate names are refused with an error, not a crash.
    qe::LogCapture log;
    // An unknown parent does not cost the group its existence: it is made below Master. A name
    // already in use gives null instead. Each case logs one error.
    auto orphan = direct->AddGroup("D", "Nope");
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->parent(), direct->FindGroup("Master").get());
    EXPECT_FALSE(direct->AddGroup("A"));
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 2u);
}

TEST_F(AudioMixerTest, SnapshotTransitionBlendsOverRealTime) {
    qe::Time::SetTimeScale(0.0f);  // a paused game still fades its music
    mixer->TransitionTo(*quiet, 0.5f);
    EXPECT_NEAR(music->volume(), 0.0f, 1e-5f);
    AdvanceReal(0.25f);
    // The blend is linear in decibels: halfway from 0 to -40 is -20. Blending the gains instead
    // would give about -5.9 dB here.
    EXPECT_NEAR(music->volume(), -20.0f, 1e-3f);
    EXPECT_NEAR(mixer->FindGroup("Master")->volume(), -3.0103f, 1e-3f);
    EXPECT_NEAR(music->gain(), AudioMixer::DecibelsToLinear(-20.0f) * AudioMixer::DecibelsToLinear(-3.0103f), 1e-5f);
    AdvanceReal(0.25f);
    EXPECT_NEAR(music->volume(), -40.0f, 1e-3f);
    // Time beyond the end must not carry the volume past its target.
    AdvanceReal(1.0f);
    EXPECT_NEAR(music->volume(), -40.0f, 1e-3f);
    EXPECT_EQ(mixer->targetSnapshot(), quiet.get());
}

TEST_F(AudioMixerTest, InterruptedTransitionStartsFromWhereItIs) {
    quiet->TransitionTo(1.0f);
    AdvanceReal(0.5f);
    ASSERT_NEAR(music->volume(), -20.0f, 1e-3f);
    menu->TransitionTo(1.0f);  // back to 0 dB from -20, not from -40
    AdvanceReal(0.5f);
    // Halfway from -20 to 0 is -10. A start from the full -40 would give -20.
    EXPECT_NEAR(music->volume(), -10.0f, 1e-3f);
    mixer->TransitionTo(*quiet, 0.0f);  // zero seconds switches at once
    EXPECT_NEAR(music->volume(), -40.0f, 1e-3f);
}

TEST_F(AudioMixerTest, ExposedParameterWinsOverSnapshotsUntilCleared) {
    auto loud = mixer->AddSnapshot("LoudSfx");
    ASSERT_TRUE(loud->SetValue("sfxVolume", 6.0f));  // snapshots may name parameters
    EXPECT_TRUE(mixer->SetFloat("sfxVolume", -80.0f));
    EXPECT_EQ(mixer->GetFloat("sfxVolume"), -80.0f);
    EXPECT_EQ(sfx->gain(), 0.0f);
    EXPECT_EQ(ui->gain(), 0.0f);  // children of a silent group are silent
    EXPECT_GT(music->gain(), 0.99f);
    mixer->TransitionTo(*loud, 0.2f);
    // The 0.2 s transition is over by now, yet the value set by hand still holds.
    AdvanceReal(0.5f);
    EXPECT_EQ(mixer->GetFloat("sfxVolume"), -80.0f);
    EXPECT_TRUE(mixer->SetFloat("sfxVolume", 0.0f));
    EXPECT_NEAR(sfx->gain(), 1.0f, 1e-5f);
    EXPECT_TRUE(mixer->ClearFloat("sfxVolume"));
    // Clearing shows the volume the snapshot reached underneath, so the transition was not lost
    // while the parameter was held.
    EXPECT_NEAR(mixer->GetFloat("sfxVolume"), 6.0f, 1e-4f);
    EXPECT_TRUE(mixer->SetFloat("sfxVolume", -500.0f));
    // Values below the floor are raised to -80.
    EXPECT_EQ(mixer->GetFloat("sfxVolume"), -80.0f);

    float value = 1;
    EXPECT_FALSE(mixer->SetFloat("musicVolume", 0));
    EXPECT_FALSE(mixer->GetFloat("musicVolume", value));
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(quiet->SetValue("Nothing", 0));
}

TEST_F(AudioMixerTest, SnapshotOfAnotherMixerIsIgnored) {
    auto other = std::make_shared<AudioMixer>();
    // Gives the other mixer a group of the same name, so a match by name alone would let the
    // foreign snapshot through.
    other->AddGroup("Music");
    qe::LogCapture log;
    other->TransitionTo(*quiet, 0);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "another mixer"));
    EXPECT_EQ(other->targetSnapshot(), nullptr);
}

TEST_F(AudioMixerTest, ReadsItsContentDocument) {
    auto doc = nlohmann::json::parse(R"({
        "groups": [{"name": "Master", "volume": -3},
                   {"name": "Music"}, {"name": "SFX", "volume": -6},
                   {"name": "Engine", "parent": "SFX"}, {"name": "Lost", "parent": "Nowhere"}],
        "exposedParameters": [{"name": "sfxVolume", "group": "SFX"}],
        "snapshots": [{"name": "Menu", "volumes": [{"group": "Music", "volume": -2}]},
                      {"name": "Off", "volumes": [{"group": "Master", "volume": -80},
                                                  {"group": "sfxVolume", "volume": -12},
                                                  {"group": "Ghost", "volume": 0}]}],
        "startSnapshot": "Menu"})");
    auto m = std::make_shared<AudioMixer>();
    m->contentPath = "Audio/TestMixer";
    // Starts ahead of both Fields and OnLoaded, so the count covers errors from either.
    qe::LogCapture log;
    qe::JsonFieldReader reader(doc, m->contentPath);
    m->Fields(reader);
    m->OnLoaded();
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 2u);  // unknown parent, unknown snapshot group
    EXPECT_TRUE(log.Contains("Ghost"));

    // The document lists Master itself, which sets the volume of the one Master group and does not
    // add a second.
    ASSERT_EQ(m->groups().size(), 5u);
    EXPECT_EQ(m->FindGroup("Engine")->parent(), m->FindGroup("SFX").get());
    EXPECT_EQ(m->FindGroup("Lost")->parent(), m->FindGroup("Master").get());
    // The start snapshot is in force right after loading, with no transition or frame needed.
    EXPECT_EQ(m->targetSnapshot(), m->FindSnapshot("Menu").get());
    EXPECT_NEAR(m->FindGroup("Music")->volume(), -2.0f, 1e-5f);
    EXPECT_NEAR(m->FindGroup("Master")->volume(), -3.0f, 1e-5f);
    EXPECT_NEAR(m->GetFloat("sfxVolume"), -6.0f, 1e-5f);  // unlisted groups keep their authored volume
    auto off = m->FindSnapshot("Off");
    ASSERT_TRUE(off);
    // Index 0 is Master, the first group.
    EXPECT_EQ(off->volumeOf(0), -80.0f);
    m->TransitionTo(*off, 0);
    // Engine is below SFX and SFX below Master, so Master at -80 makes its gain exactly zero.
    EXPECT_EQ(m->FindGroup("Engine")->gain(), 0.0f);
    // The unknown "Ghost" entry was dropped alone: the rest of the snapshot still applies.
    EXPECT_NEAR(m->GetFloat("sfxVolume"), -12.0f, 1e-5f);
}

TEST_F(AudioMixerTest, GroupsOutliveTheirMixerAtTheirLastVolume) {
    auto snapshot = quiet;
    mixer->TransitionTo(*quiet, 0);
    auto keep = music;
    music.reset();
    // Drops the last owner of the mixer. This works because groups and snapshots do not keep it
    // alive, although the test still holds some of both.
    mixer.reset();
    EXPECT_EQ(keep->audioMixer(), nullptr);
    EXPECT_NEAR(keep->volume(), -40.0f, 1e-4f);
    qe::LogCapture log;
    snapshot->TransitionTo(1.0f);  // no mixer left: a warning, nothing else
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "no mixer"));
}

}  // namespace
