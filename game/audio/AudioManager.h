/*
 * Forwards every audio call to the implementation `instance()` returns at that moment, so callers
 * need no pointer to it and this class adds no state of its own.
 */
#pragma once
#include "game/audio/BaseAudioManagerImpl.h"
#include "game/audio/NullAudioManagerImpl.h"
#include "game/core/ManagerWrapper.h"

namespace qx {

// Static facade of the audio manager; silent until the audio template is set.
class AudioManager : public ManagerWrapper<BaseAudioManagerImpl, NullAudioManagerImpl> {
public:
    static MusicMode musicMode() { return instance()->musicMode(); }
    static void SetMusicMode(MusicMode mode) { instance()->SetMusicMode(mode); }
    // The null implementation returns the clip last stored; the real one asks its gameplay source
    // and returns null without one.
    static std::shared_ptr<qe::AudioClip> gameplayClip() { return instance()->gameplayClip(); }
    static void SetGameplayClip(std::shared_ptr<qe::AudioClip> clip) { instance()->SetGameplayClip(std::move(clip)); }
    static bool musicOn() { return instance()->musicOn(); }
    static void SetMusicOn(bool on) { instance()->SetMusicOn(on); }
    static bool sfxOn() { return instance()->sfxOn(); }
    static void SetSfxOn(bool on) { instance()->SetSfxOn(on); }
    static bool mute() { return instance()->mute(); }
    static void SetMute(bool mute) { instance()->SetMute(mute); }
    // The virtual method declares no default scale, so the default of 1 applies only to calls made
    // through this facade.
    static void PlaySfxClip(const std::shared_ptr<qe::AudioClip>& clip, float volumeScale = 1.0f) {
        instance()->PlaySfxClip(clip, volumeScale);
    }
    static void PlayClick() { instance()->PlayClick(); }
};

}  // namespace qx
