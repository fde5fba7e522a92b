#pragma once
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace qx {

// Turns its object steadily (degrees per second about its own axes) while
// it is drawn: windmills, wheels of decoration.
class RotatorScript final : public qe::Behaviour {
    QE_COMPONENT(RotatorScript)

    glm::vec3 rotationSpeed{0.0f, 0.0f, -100.0f};

    void Fields(qe::FieldVisitor& v) override;
    void LateUpdate() override;
};

}  // namespace qx
