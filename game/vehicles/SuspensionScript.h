#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

// A drawn suspension spring between its pivot (the object itself) and a
// wheel: points at the wheel and stretches (longer, thinner) or compresses
// (shorter, thicker) against the length it had in the first frame.
class SuspensionScript final : public qe::Behaviour {
    QE_COMPONENT(SuspensionScript)

    qe::Ref<qe::GameObject> wheel;

    // Local scale for the current length over the reference length.
    static glm::vec3 ScaleFor(float ratio);
    float referenceDistance() const { return referenceDistance_; }

    void Start() override;
    void Update() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    float referenceDistance_ = 0.0f;
};

}  // namespace qx
