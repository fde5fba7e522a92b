/*
 * Writes a log line for each sound asked for, with "(none)" for a null clip; the switches, mode
 * and gameplay clip are simply stored by the base class.
 */
#include "game/audio/NullAudioManagerImpl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace qx {

QE_REGISTER_COMPONENT(NullAudioManagerImpl);

void NullAudioManagerImpl::PlaySfxClip(const std::shared_ptr<qe::AudioClip>& clip, float) {
    qe::Log::Info("Play: " + (clip ? clip->name() : std::string("(none)")));
}

void NullAudioManagerImpl::PlayClick() { qe::Log::Info("PlayClick"); }

}  // namespace qx
