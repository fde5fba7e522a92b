#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/ContentStore.h"

namespace qx {

class LevelManager;

// A mine, a barrel: the vehicle driving into its trigger sets it off.
class ExplodeOnTouch final : public qe::Behaviour {
    QE_COMPONENT(ExplodeOnTouch)

    qe::PrefabRef spawnTemplate;
    qe::Ref<LevelManager> levelManager;
    std::shared_ptr<qe::AudioClip> sfx;

    void Fields(qe::FieldVisitor& v) override;
    void OnTriggerEnter2D(qe::Collider2D* other) override;

private:
    bool gone_ = false;
};

}  // namespace qx
