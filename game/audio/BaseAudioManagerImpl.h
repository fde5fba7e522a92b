#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "game/audio/MusicMode.h"

namespace qx {

// The audio manager's interface: music mode and level theme, one-shot
// effects and the button click, the player's music and effects switches,
// and muting while an advert plays. The base properties only store values.
class BaseAudioManagerImpl : public qe::Behaviour {
public:
    virtual MusicMode musicMode() const { return musicMode_; }
    virtual void SetMusicMode(MusicMode mode) { musicMode_ = mode; }
    virtual std::shared_ptr<qe::AudioClip> gameplayClip() const { return gameplayClip_; }
    virtual void SetGameplayClip(std::shared_ptr<qe::AudioClip> clip) { gameplayClip_ = std::move(clip); }
    virtual void PlaySfxClip(const std::shared_ptr<qe::AudioClip>& clip, float volumeScale) = 0;
    virtual void PlayClick() = 0;
    virtual bool musicOn() const { return musicOn_; }
    virtual void SetMusicOn(bool on) { musicOn_ = on; }
    virtual bool sfxOn() const { return sfxOn_; }
    virtual void SetSfxOn(bool on) { sfxOn_ = on; }
    virtual bool mute() const { return mute_; }
    virtual void SetMute(bool mute) { mute_ = mute; }

protected:
    MusicMode musicMode_ = MusicMode::Menu;
    std::shared_ptr<qe::AudioClip> gameplayClip_;
    bool musicOn_ = true;
    bool sfxOn_ = true;
    bool mute_ = false;
};

}  // namespace qx
