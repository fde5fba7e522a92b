#pragma once
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace qx {

// A two-layer backdrop that follows the camera: the nearer layer slides
// back at 0.3 of the camera's travel, the farther at 0.1.
class ParallaxBackground final : public qe::Behaviour {
    QE_COMPONENT(ParallaxBackground)

    qe::Ref<qe::Transform> bg1;
    qe::Ref<qe::Transform> bg2;

    void Fields(qe::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    qe::Ref<qe::Transform> camera_;
    glm::vec3 cameraStartPos_{0.0f};
    glm::vec3 bg1StartPos_{0.0f};
};

}  // namespace qx
