#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

// Keeps a drawn axle arm pointing from its wheel to the arm's pivot (the
// object itself), so the picture follows the sprung wheel.
class AxleScript final : public qe::Behaviour {
    QE_COMPONENT(AxleScript)

    qe::Ref<qe::GameObject> wheel;

    void Update() override;
    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
