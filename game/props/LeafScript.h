#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace qx {

// The falling-leaves emitter: it keeps just ahead of the camera.
class LeafScript final : public qe::Behaviour {
    QE_COMPONENT(LeafScript)

    void FixedUpdate() override;

private:
    qe::Ref<qe::Transform> camera_;
};

}  // namespace qx
