/*
 * Checks audio playback from two sides: the state an AudioSource reports, and the state of the
 * OpenAL source behind its main voice, read straight from the library. Clips are made in memory or
 * written to the fixture's cache directory with libsndfile, then played by a component on a new
 * game object while Advance pumps frames. The device plays in real time whatever step Advance is
 * given, so tests that wait for it sleep, while silent voices run on frame time alone. The last
 * fixture names a device that does not exist and repeats the basics without any OpenAL source.
 */
#include <AL/al.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

namespace {

using qe::AudioClip;
using qe::AudioSource;

// Makes a mono sine clip at 8000 Hz, so 2 seconds are 16000 samples. A step of 0.3 radians a
// sample gives about 382 Hz.
std::shared_ptr<AudioClip> Tone(float seconds, const char* name = "tone") {
    std::vector<float> s(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.3f);
    return AudioClip::Create(name, s, 1, 8000);
}

// Asks OpenAL rather than the component, as the two can differ on purpose: a held source still
// reports isPlaying while its voice is AL_PAUSED. A failed query leaves 0, which is none of AL's
// source states.
ALint AlState(const qe::AudioVoice& v) {
    ALint state = 0;
    alGetSourcei(v.source(), AL_SOURCE_STATE, &state);
    return state;
}

// AL gains are never negative, so a failed query shows as -1 and cannot pass for the 0 of a muted
// source.
float AlGain(unsigned source) {
    ALfloat g = -1;
    alGetSourcef(source, AL_GAIN, &g);
    return g;
}

class AudioSourceTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        source = qe::GameObject::Create("Speaker")->AddComponent<AudioSource>();
        // AddComponent has already enabled the source, without a clip to play. The flag is cleared
        // so that enabling it again later starts nothing unless a test asks for it.
        source->playOnAwake = false;
        source->clip = Tone(2.0f);
    }
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysOnTheNullDevice) {
    ASSERT_TRUE(engine().GetSubsystem<qe::AudioSystem>().hasDevice()) << "tests run with ALSOFT_DRIVERS=null";
    // Looping keeps the clip from running out in real time between the checks below.
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    ASSERT_NE(source->mainVoice().source(), 0u);
    EXPECT_EQ(AlState(source->mainVoice()), AL_PLAYING);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    EXPECT_EQ(AlState(source->mainVoice()), AL_PAUSED);
    // A seek while paused has to be kept and be the point from which UnPause carries on.
    source->SetTime(1.5f);
    EXPECT_NEAR(source->time(), 1.5f, 0.01f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // Only a lower bound, because the device moves on as soon as it is released.
    EXPECT_GE(source->time(), 1.49f);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    // Stop gives the AL source back; 0 means the voice holds none.
    EXPECT_EQ(source->mainVoice().source(), 0u);
}

// The sleep lets the device get past the 0.03 s clip, and the frame after it lets the component
// notice. The loop gives up after 200 rounds of 10 ms, about two seconds.
TEST_F(AudioSourceTest, ClipThatDoesNotLoopEndsOnItsOwn) {
    source->clip = Tone(0.03f);
    source->Play();
    ASSERT_TRUE(source->isPlaying());
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {  // the null device plays in real time
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Advance(1);
        ended = !source->isPlaying();
    }
    EXPECT_TRUE(ended);
}

TEST_F(AudioSourceTest, GainFollowsVolumeMixerAndListener) {
    auto mixer = std::make_shared<qe::AudioMixer>();
    // -6.0206 dB is a factor of 10^(-6.0206 / 20) = 0.5, so with the volume of 0.5 the voice has
    // to play at 0.5 * 0.5 = 0.25.
    auto music = mixer->AddGroup("Music", "Master", -6.0206f);
    auto down = mixer->AddSnapshot("Down");
    down->SetValue("Master", -20.0f);
    source->outputAudioMixerGroup = music;
    source->volume = 0.5f;
    source->loop = true;
    source->Play();
    unsigned al = source->mainVoice().source();
    EXPECT_NEAR(AlGain(al), 0.25f, 1e-4f);

    mixer->TransitionTo(*down, 1.0f);
    Advance(5, 0.0f, 0.1f);  // half way in real time: Master at -10 dB
    // The transition moves in decibels, not in linear gain: half way from 0 to -20 dB is -10 dB, a
    // factor of 0.316, where a linear blend of 1 and 0.1 would give 0.55. The expected gain is
    // 0.25 * 0.316 = 0.079.
    float expected = 0.5f * 0.5f * qe::AudioMixer::DecibelsToLinear(-10.0f);
    EXPECT_NEAR(source->outputGain(), expected, 1e-4f);
    EXPECT_NEAR(AlGain(al), expected, 1e-4f);

    qe::AudioListener::SetVolume(0.5f);
    // No frame runs between the call and this check: the listener's volume reaches voices already
    // playing at once.
    EXPECT_NEAR(AlGain(al), expected * 0.5f, 1e-4f);
    source->ignoreListenerVolume = true;
    source->pitch = 1.5f;
    // The fields just set are plain data, so the voice takes them up in the next frame. Zero time
    // steps keep the mixer's transition at its half-way point, and `expected` stays right.
    Advance(1, 0.0f, 0.0f);
    EXPECT_NEAR(AlGain(al), expected, 1e-4f);
    ALfloat pitch = 0;
    alGetSourcef(al, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    source->mute = true;
    Advance(1, 0.0f, 0.0f);
    EXPECT_EQ(AlGain(al), 0.0f);
    // Mute takes the gain to zero but does not stop or pause the clip.
    EXPECT_TRUE(source->isPlaying());
}

// Two kinds of pause must stay apart: one by the listener, which holds the voice while the source
// still counts as playing, and one by the source's owner, which isPlaying reports.
TEST_F(AudioSourceTest, ListenerPauseHoldsAllButSourcesThatIgnoreIt) {
    auto* music = qe::GameObject::Create("Music")->AddComponent<AudioSource>();
    music->clip = Tone(2.0f);
    music->loop = true;
    music->ignoreListenerPause = true;
    music->Play();  // playOnAwake came before the clip
    source->loop = true;
    source->Play();

    qe::AudioListener::SetPause(true);
    EXPECT_EQ(AlState(source->mainVoice()), AL_PAUSED);
    EXPECT_EQ(AlState(music->mainVoice()), AL_PLAYING);
    EXPECT_TRUE(source->isPlaying());  // held, not paused by its owner
    // A one-shot asked for during the hold is accepted and counted, not dropped.
    source->PlayOneShot(Tone(1.0f));
    EXPECT_EQ(source->oneShotCount(), 1);

    // Played while the listener is paused: starts once it is released.
    auto* late = qe::GameObject::Create("Late")->AddComponent<AudioSource>();
    late->clip = Tone(2.0f);
    late->Play();
    // Checks only that it is not playing, so any other state will do, as will a voice without an
    // AL source, for which AlState gives 0.
    EXPECT_NE(AlState(late->mainVoice()), AL_PLAYING);

    qe::AudioListener::SetPause(false);
    EXPECT_EQ(AlState(source->mainVoice()), AL_PLAYING);
    EXPECT_EQ(AlState(late->mainVoice()), AL_PLAYING);

    // Pausing the source itself survives the listener's release.
    source->Pause();
    // The release may resume only voices that the listener itself held, so this round trip has to
    // leave the source paused.
    qe::AudioListener::SetPause(true);
    qe::AudioListener::SetPause(false);
    EXPECT_EQ(AlState(source->mainVoice()), AL_PAUSED);
}

TEST_F(AudioSourceTest, OneShotsOverlapUntilStopped) {
    source->volume = 0.8f;
    auto click = Tone(1.0f, "click");
    // Both calls use the same clip, yet each adds a sound of its own instead of restarting the
    // first. At one second long, both outlast the single frame below.
    source->PlayOneShot(click, 0.5f);
    source->PlayOneShot(click, 1.0f);
    EXPECT_EQ(source->oneShotCount(), 2);
    EXPECT_FALSE(source->isPlaying());  // one-shots are not the main clip
    Advance(1);
    EXPECT_EQ(source->oneShotCount(), 2);

    qe::LogCapture log;
    // A null clip is warned about and adds nothing to the count.
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "no clip"));
    EXPECT_EQ(source->oneShotCount(), 2);

    // Stop ends the one-shots as well, not just the main clip.
    source->Stop();
    EXPECT_EQ(source->oneShotCount(), 0);
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwake) {
    source->playOnAwake = true;
    source->loop = true;
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    {
        qe::LogCapture log;
        // Play on a disabled source warns and leaves it stopped.
        source->Play();
        EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "disabled"));
        EXPECT_FALSE(source->isPlaying());
    }
    // With playOnAwake set, enabling starts the clip anew although the last Play was refused.
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Deactivating the object also takes its source off the audio system's list, and this was the
    // only one.
    EXPECT_EQ(engine().GetSubsystem<qe::AudioSystem>().registeredSources(), 0u);
}

TEST_F(AudioSourceTest, CopyTakesSettingsButNotTheSound) {
    source->volume = 0.3f;
    source->pitch = 1.7f;
    source->loop = true;
    source->ignoreListenerPause = true;
    source->Play();
    // The copy shares the clip but gets no voice. Were the AL source shared too, stopping or
    // destroying one component would cut off the other.
    AudioSource copy(*source);
    EXPECT_EQ(copy.clip, source->clip);
    EXPECT_EQ(copy.volume, 0.3f);
    EXPECT_EQ(copy.pitch, 1.7f);
    EXPECT_TRUE(copy.loop);
    EXPECT_TRUE(copy.ignoreListenerPause);
    EXPECT_EQ(copy.mainVoice().source(), 0u);
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_TRUE(source->isPlaying());
}

class AudioClipFileTest : public qxtest::EngineFixture {};

TEST_F(AudioClipFileTest, ReadsWavAndOgg) {
    for (int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS}) {
        // The bit test tells these two container formats apart; it is no general test for Ogg.
        auto path = cacheDir() / ((format & SF_FORMAT_OGG) ? "tone.ogg" : "tone.wav");
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 2;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_TRUE(f) << sf_strerror(nullptr);
        std::vector<float> frames(22050 * 2);
        // Samples are interleaved, and the integer division i / 2 gives both channels of a frame
        // the same value: i = 2 and 3 both yield sin(0.05).
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = 0.3f * std::sin(static_cast<float>(i / 2) * 0.05f);
        // The count is in frames, not floats: 22050 frames of two channels use all 44100 values
        // and last one second.
        sf_writef_float(f, frames.data(), 22050);
        // Closing completes the header and writes out what is buffered, so it has to come before
        // the load.
        sf_close(f);

        auto clip = AudioClip::LoadFile(path);
        ASSERT_TRUE(clip) << path;
        EXPECT_EQ(clip->name(), "tone");
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_NEAR(clip->length(), 1.0f, 0.01f);
        auto* s = qe::GameObject::Create("S")->AddComponent<AudioSource>();
        s->clip = clip;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NE(s->mainVoice().source(), 0u);
    }
}

TEST_F(AudioClipFileTest, MissingOrCorruptFilesLogAndPlaySilence) {
    qe::LogCapture log;
    EXPECT_EQ(AudioClip::Load("Sounds/no_such_sound"), nullptr);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "Sounds/no_such_sound"));

    auto junk = cacheDir() / "junk.wav";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadFile opens it.
    std::ofstream(junk) << "RIFF but not really a wave file at all";
    EXPECT_EQ(AudioClip::LoadFile(junk), nullptr);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "junk.wav"));

    auto* s = qe::GameObject::Create("S")->AddComponent<AudioSource>();
    s->clip = AudioClip::LoadFile(junk);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // Frames have to pass without trouble while a source has no clip.
    Advance(2);
}

// Samples are decoded on first play: a file spoiled after loading is
// reported once and the clip keeps time silently.
TEST_F(AudioClipFileTest, FileSpoiledAfterLoadingPlaysSilently) {
    auto path = cacheDir() / "late.wav";
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(f);
    std::vector<float> samples(8000, 0.25f);
    sf_writef_float(f, samples.data(), 8000);
    sf_close(f);
    auto clip = AudioClip::LoadFile(path);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 1.0f, 1e-4f);
    // The length is known by now but no samples have been read, so Play below is the first to meet
    // the spoiled contents.
    std::ofstream(path, std::ios::trunc) << "no longer a sound";

    qe::LogCapture log;
    auto* s = qe::GameObject::Create("S")->AddComponent<AudioSource>();
    s->clip = clip;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Playing without an AL source: the clip runs on a silent clock.
    EXPECT_EQ(s->mainVoice().source(), 0u);
    // A second Play must not report the same file again, hence the single error.
    s->Play();
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 1u);
    // 60 frames of 0.02 s make 1.2 s, past the clip's one second. The silent clock follows frame
    // time, so no sleep is needed.
    Advance(60, 0.02f, 0.02f);
    EXPECT_FALSE(s->isPlaying());
}

// Long clips stream from their file. The null device plays in real time, so
// these tests wait for it.
class AudioStreamTest : public qxtest::EngineFixture {
protected:
    // Writes 12 seconds of mono sound, 96000 samples, long enough for the loaded clip to be
    // streamed. Returns null if the file cannot be made, which callers must check; ASSERT_TRUE
    // cannot be used here because the function returns a value.
    std::shared_ptr<AudioClip> LongClip(int format, const char* name) {
        auto path = cacheDir() / name;
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_TRUE(f) << sf_strerror(nullptr);
        if (!f) return nullptr;
        std::vector<float> samples(8000 * 12);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.2f);
        sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(f);
        return AudioClip::LoadFile(path);
    }
    // Pumps frames in real time until `done` or about two seconds pass.
    template <class Fn>
    bool WaitFor(Fn done) {
        for (int i = 0; i < 200; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Advance(1, 0.01f, 0.01f);
        }
        // The last frame may be the one that brought the condition about, so it is tested once
        // more.
        return done();
    }
    ALint SourceInt(unsigned source, ALenum what) {
        // Starts at -1 because 0 equals AL_FALSE, and a failed query would then pass the
        // AL_LOOPING check.
        ALint v = -1;
        alGetSourcei(source, what, &v);
        return v;
    }
};

TEST_F(AudioStreamTest, LoopsRoundTheEndOfTheFile) {
    for (auto [format, name] : {std::pair{SF_FORMAT_WAV | SF_FORMAT_PCM_16, "long.wav"},
                                std::pair{SF_FORMAT_OGG | SF_FORMAT_VORBIS, "long.ogg"}}) {
        SCOPED_TRACE(name);
        auto clip = LongClip(format, name);
        ASSERT_TRUE(clip);
        ASSERT_TRUE(clip->streamed());
        auto* s = qe::GameObject::Create("Music")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->Play();
        ASSERT_TRUE(s->mainVoice().streaming());
        unsigned al = s->mainVoice().source();
        EXPECT_EQ(SourceInt(al, AL_SOURCE_TYPE), AL_STREAMING);
        // AL's own looping would repeat the queued buffers and never release them for refilling.
        // The stream goes round the file itself.
        EXPECT_EQ(SourceInt(al, AL_LOOPING), AL_FALSE);
        // Play fills the whole queue before any frame has run.
        EXPECT_EQ(SourceInt(al, AL_BUFFERS_QUEUED), qe::AudioStream::BufferCount);

        // Leaves 0.2 s of the 12, so the wrap falls well within WaitFor's two seconds.
        s->SetTime(11.8f);
        EXPECT_NEAR(s->time(), 11.8f, 0.01f);
        EXPECT_TRUE(WaitFor([&] { return s->time() < 1.0f; })) << "did not wrap round";
        EXPECT_TRUE(s->isPlaying());
        // `al` was read before the seek, so this also shows that neither the seek nor the wrap
        // changed the AL source.
        EXPECT_EQ(SourceInt(al, AL_SOURCE_STATE), AL_PLAYING);
        qe::DestroyImmediate(s->gameObject());
    }
}

TEST_F(AudioStreamTest, EndsAtTheEndWithoutLoop) {
    auto clip = LongClip(SF_FORMAT_WAV | SF_FORMAT_PCM_16, "once.wav");
    ASSERT_TRUE(clip);
    auto* s = qe::GameObject::Create("Music")->AddComponent<AudioSource>();
    s->clip = clip;
    s->Play();
    // 0.3 s remain. The end is noticed in a frame, which then gives up the AL source.
    s->SetTime(11.7f);
    EXPECT_TRUE(WaitFor([&] { return !s->isPlaying(); }));
    EXPECT_EQ(s->mainVoice().source(), 0u);
}

// A long stall (a slow frame) lets the queue run dry; the next frame carries on.
TEST_F(AudioStreamTest, RecoversAfterRunningDry) {
    auto clip = LongClip(SF_FORMAT_WAV | SF_FORMAT_PCM_16, "dry.wav");
    ASSERT_TRUE(clip);
    auto* s = qe::GameObject::Create("Music")->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->Play();
    unsigned al = s->mainVoice().source();
    // The longest the voice can play without a refill.
    float queued = qe::AudioStream::BufferSeconds * qe::AudioStream::BufferCount;
    // No frames run meanwhile, so nothing refills the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(queued * 1000)));
    // Allows up to five seconds more, as the device need not keep step with the sleep.
    for (int i = 0; i < 100 && SourceInt(al, AL_SOURCE_STATE) != AL_STOPPED; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(SourceInt(al, AL_SOURCE_STATE), AL_STOPPED);
    // AL stops a source whose queue runs out and does not restart it by itself. This one frame has
    // to refill the queue and play again, while the component counts as playing throughout.
    Advance(1, 0.01f, 0.01f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(SourceInt(al, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(SourceInt(al, AL_BUFFERS_QUEUED), qe::AudioStream::BufferCount);
    EXPECT_GT(s->time(), queued - 0.1f);  // from where it stopped, not from the start
}

// No device: everything keeps working on silent clocks.
class SilentAudioTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        // The name must be set before anything opens the device, so it precedes the base set-up.
        qe::AudioSystem::SetDeviceName("no such sound device");
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The setting is static and would carry over to later tests, so it is reset once the
        // engine is down.
        qe::AudioSystem::SetDeviceName("");
    }
};

TEST_F(SilentAudioTest, FallsBackToSilenceWithoutErrors) {
    qe::LogCapture log;
    auto& system = engine().GetSubsystem<qe::AudioSystem>();
    EXPECT_FALSE(system.hasDevice());
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Warning, "silently"));

    auto* s = qe::GameObject::Create("S")->AddComponent<AudioSource>();
    s->clip = Tone(1.0f);
    s->pitch = 2.0f;
    s->Play();
    s->PlayOneShot(Tone(0.1f));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->mainVoice().source(), 0u);
    Advance(10, 0.02f, 0.02f);  // 0.2 s at double speed
    EXPECT_NEAR(s->time(), 0.4f, 1e-3f);
    // The 0.1 s one-shot has run out on its silent clock within the same 0.2 s.
    EXPECT_EQ(s->oneShotCount(), 0);
    // The listener's pause has to stop silent clocks too: another 0.2 s goes by and the time stays
    // at 0.4.
    qe::AudioListener::SetPause(true);
    Advance(10, 0.02f, 0.02f);
    EXPECT_NEAR(s->time(), 0.4f, 1e-3f);
    qe::AudioListener::SetPause(false);
    // 20 * 0.02 s at double speed adds 0.8 to 0.4, which passes the clip's end at 1.0.
    Advance(20, 0.02f, 0.02f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Count(qe::LogLevel::Error), 0u);
}

}  // namespace
