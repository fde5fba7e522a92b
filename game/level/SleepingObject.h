#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace qx {

// Simulates its descendants only while one of their renderers is on screen:
// off screen their bodies are static and asleep. The run controller wakes
// every one for a moment at level start, so things settle behind the loader.
class SleepingObject final : public qe::Behaviour {
    QE_COMPONENT(SleepingObject)

    void Start() override;
    // One more renderer in view (or the run controller's wake-up).
    void WakeUp();
    // One fewer.
    void Sleep();

    int awake() const { return awake_; }

private:
    std::vector<qe::Ref<qe::Collider2D>> colliders_;
    std::vector<qe::Ref<qe::Rigidbody2D>> bodies_;
    int awake_ = 0;
    bool prepared_ = false;
};

}  // namespace qx
