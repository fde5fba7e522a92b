#pragma once
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace qx {

// Shakes a part about its local z axis: every frame a random angle between
// the limits (degrees), the x and y angles staying as they were at the start.
class VibratingPartScript final : public qe::Behaviour {
    QE_COMPONENT(VibratingPartScript)

    float MinRotationLimit = 0.0f;
    float MaxRotationLimit = 0.0f;

    const glm::vec3& itemRotation() const { return itemRotation_; }

    void Start() override;
    void Update() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    glm::vec3 itemRotation_{0.0f};
};

}  // namespace qx
