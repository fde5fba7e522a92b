#pragma once
#include "game/audio/BaseAudioManagerImpl.h"

namespace qx {

// The silent stand-in used until the audio template is set: it only logs.
class NullAudioManagerImpl : public BaseAudioManagerImpl {
    QE_COMPONENT(NullAudioManagerImpl)

    void PlaySfxClip(const std::shared_ptr<qe::AudioClip>& clip, float volumeScale) override;
    void PlayClick() override;
};

}  // namespace qx
