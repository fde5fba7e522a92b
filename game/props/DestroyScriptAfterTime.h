#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace qx {

// A short-lived effect: plays its sound once and removes its object after a while.
class DestroyScriptAfterTime final : public qe::Behaviour {
    QE_COMPONENT(DestroyScriptAfterTime)

    float timeTillDestroy = 1.0f;
    std::shared_ptr<qe::AudioClip> destroySound;

    void Fields(qe::FieldVisitor& v) override;
    void Start() override;
};

}  // namespace qx
