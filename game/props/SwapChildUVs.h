#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

// Shows its children's meshes with their second texture set (another look
// of the same model).
class SwapChildUVs final : public qe::Behaviour {
    QE_COMPONENT(SwapChildUVs)

    void Start() override;
};

}  // namespace qx
