#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/audio/BaseAudioManagerImpl.h"

namespace qx {

// The real audio manager on the audio template: music sources, the effect
// source and the click, a mixer with snapshots for menu, gameplay and mute,
// and the "sfxVolume" parameter on the effects group.
class AudioManagerImpl : public BaseAudioManagerImpl {
    QE_COMPONENT(AudioManagerImpl)

    std::shared_ptr<qe::AudioMixer> audioMixer;
    std::shared_ptr<qe::AudioMixerSnapshot> audioOnSnapshot;
    std::shared_ptr<qe::AudioMixerSnapshot> audioOffSnapshot;
    std::shared_ptr<qe::AudioMixerSnapshot> menuSnapshot;
    std::shared_ptr<qe::AudioMixerSnapshot> gameplaySnapshot;
    qe::Ref<qe::AudioSource> gameplaySource;
    std::vector<qe::Ref<qe::AudioSource>> musicSources;
    qe::Ref<qe::AudioSource> sfxAudioSource;
    std::shared_ptr<qe::AudioClip> clickClip;

    static constexpr float TransitionSeconds = 0.5f;

    void Awake() override;
    void SetMusicMode(MusicMode mode) override;
    std::shared_ptr<qe::AudioClip> gameplayClip() const override;
    void SetGameplayClip(std::shared_ptr<qe::AudioClip> clip) override;
    void PlaySfxClip(const std::shared_ptr<qe::AudioClip>& clip, float volumeScale) override;
    void PlayClick() override;
    void SetMusicOn(bool on) override;
    void SetSfxOn(bool on) override;
    void SetMute(bool mute) override;

    void Fields(qe::FieldVisitor& v) override {
        BaseAudioManagerImpl::Fields(v);
        QE_FIELD(v, audioMixer);
        QE_FIELD(v, audioOnSnapshot);
        QE_FIELD(v, audioOffSnapshot);
        QE_FIELD(v, menuSnapshot);
        QE_FIELD(v, gameplaySnapshot);
        QE_FIELD(v, gameplaySource);
        QE_FIELD(v, musicSources);
        QE_FIELD(v, sfxAudioSource);
        QE_FIELD(v, clickClip);
    }

private:
    void ApplyMusicOn(bool on);
    void ApplySfxOn(bool on);
    // The snapshot for the current mute state and music mode.
    void MoveMixer();
};

}  // namespace qx
