#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

class SleepingObject;

// On each renderer under a sleeping object: tells it when it comes into view
// and when it leaves.
class SleepingChild final : public qe::Behaviour {
    QE_COMPONENT(SleepingChild)

    qe::Ref<SleepingObject> parent;

    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

}  // namespace qx
