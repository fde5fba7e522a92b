#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ContentStore.h"

namespace qx {

class BalloonScript;
class LevelManager;

// A celebration: cheering, then the balloons burst one after the other
// into confetti. It bursts only once; later calls only cheer.
class BalloonSystem : public qe::Behaviour {
    QE_COMPONENT(BalloonSystem)

    qe::PrefabRef confetti;
    std::shared_ptr<qe::AudioClip> sfxFireworks;
    std::shared_ptr<qe::AudioClip> sfxCheering;
    std::vector<qe::Ref<BalloonScript>> balloonsScript;
    qe::Ref<LevelManager> levelManager;
    int32_t count = -1;
    float delay = 0.05f;
    // Seconds a confetti burst lives before it is removed.
    float confettiLifetime = 3.0f;

    void Celebrate();
    void Fields(qe::FieldVisitor& v) override;

private:
    qe::Routine Burst();
    bool bursting_ = false;
};

}  // namespace qx
