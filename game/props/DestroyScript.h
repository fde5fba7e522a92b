#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

// Removes an object when an animation event or a button asks.
class DestroyScript final : public qe::Behaviour {
    QE_COMPONENT(DestroyScript)

    qe::Ref<qe::GameObject> objectToDestroy;

    void Fields(qe::FieldVisitor& v) override;
    void Destroy();
};

}  // namespace qx
