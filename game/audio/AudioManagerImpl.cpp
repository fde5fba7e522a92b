/*
 * Applies the music and effects switches, the music mode and muting to audio sources and a mixer.
 * Awake reads the switches from the player prefs and the setters write them back on a change; mode
 * and mute live in memory only and meet in MoveMixer, which picks one snapshot for both. Unset
 * sources, clips and snapshots are skipped.
 */
#include "game/audio/AudioManagerImpl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/PlayerPrefsKeys.h"

namespace qx {

QE_REGISTER_COMPONENT(AudioManagerImpl);

void AudioManagerImpl::Awake() {
    // Without a stored value both switches start on; a stored value other than 1 counts as off.
    int music = qe::PlayerPrefs::GetInt(PlayerPrefsKeys::MusicOn, 1);
    musicOn_ = music == 1;
    ApplyMusicOn(musicOn_);
    int sfx = qe::PlayerPrefs::GetInt(PlayerPrefsKeys::SfxOn, 1);
    sfxOn_ = sfx == 1;
    ApplySfxOn(sfxOn_);
    // Pausing the game pauses the listener; music and interface sounds go on.
    for (auto& source : musicSources) {
        if (!source) continue;
        source->ignoreListenerPause = true;
        source->ignoreListenerVolume = true;
    }
    if (sfxAudioSource) sfxAudioSource->ignoreListenerPause = true;
}

void AudioManagerImpl::SetMusicMode(MusicMode mode) {
    musicMode_ = mode;
    MoveMixer();
}

// Reads the source itself; the base class's `gameplayClip_` is not kept up to date here.
std::shared_ptr<qe::AudioClip> AudioManagerImpl::gameplayClip() const {
    return gameplaySource ? gameplaySource->clip : nullptr;
}

void AudioManagerImpl::SetGameplayClip(std::shared_ptr<qe::AudioClip> clip) {
    if (!gameplaySource) return;
    // Nothing compares the old clip with the new, so setting the same clip again also stops and
    // replays it.
    gameplaySource->Stop();
    gameplaySource->clip = std::move(clip);
    gameplaySource->Play();
}

void AudioManagerImpl::PlaySfxClip(const std::shared_ptr<qe::AudioClip>& clip, float volumeScale) {
    if (sfxAudioSource && clip) sfxAudioSource->PlayOneShot(clip, volumeScale);
}

void AudioManagerImpl::PlayClick() { PlaySfxClip(clickClip, 1); }

void AudioManagerImpl::SetMusicOn(bool on) {
    // Applied even when the value is unchanged; only a change costs a write and save of the prefs.
    ApplyMusicOn(on);
    if (on != musicOn_) {
        qe::PlayerPrefs::SetInt(PlayerPrefsKeys::MusicOn, on ? 1 : 0);
        qe::PlayerPrefs::Save();
        musicOn_ = on;
    }
}

void AudioManagerImpl::SetSfxOn(bool on) {
    ApplySfxOn(on);
    if (on != sfxOn_) {
        qe::PlayerPrefs::SetInt(PlayerPrefsKeys::SfxOn, on ? 1 : 0);
        qe::PlayerPrefs::Save();
        sfxOn_ = on;
    }
}

void AudioManagerImpl::SetMute(bool mute) {
    mute_ = mute;
    MoveMixer();
}

void AudioManagerImpl::ApplyMusicOn(bool on) {
    for (auto& source : musicSources)
        if (source) source->SetEnabled(on);
}

void AudioManagerImpl::ApplySfxOn(bool on) {
    if (audioMixer) audioMixer->SetFloat("sfxVolume", on ? 0.0f : qe::AudioMixer::MinDecibels);
}

void AudioManagerImpl::MoveMixer() {
    // A snapshot holds every group's volume, so unmuting returns to the
    // current music mode's snapshot rather than to a fixed one.
    std::shared_ptr<qe::AudioMixerSnapshot> target;
    if (mute_) target = audioOffSnapshot;
    else target = musicMode_ == MusicMode::Gameplay ? gameplaySnapshot : menuSnapshot;
    // `audioOnSnapshot` stands in for a missing mode snapshot only while unmuted. Muting without
    // an `audioOffSnapshot` starts no transition, since falling back to the "on" snapshot would do
    // the opposite.
    if (!target) target = mute_ ? nullptr : audioOnSnapshot;
    if (target) target->TransitionTo(TransitionSeconds);
}

}  // namespace qx
