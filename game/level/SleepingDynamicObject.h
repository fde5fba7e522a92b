#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider2D.h"

namespace qx {

// A heap of loose things that stays still until something enters its own
// trigger: then its pieces' colliders come on and their bodies fall free.
class SleepingDynamicObject final : public qe::Behaviour {
    QE_COMPONENT(SleepingDynamicObject)

    void Awake() override;
    void OnTriggerEnter2D(qe::Collider2D* other) override;

    bool woken() const { return woken_; }

private:
    qe::Ref<qe::Collider2D> trigger_;
    std::vector<qe::Ref<qe::Collider2D>> colliders_;
    bool woken_ = false;
};

}  // namespace qx
