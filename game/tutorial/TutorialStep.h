#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/Canvas.h"

namespace qx {

// A place the instructor can point at: a component on (or near) the control
// it highlights. The hole is centred on the object's position plus `offset`
// and is `size` units wide; `textKey` names the tip shown with it.
class TutorialStep : public qe::Behaviour {
    QE_COMPONENT(TutorialStep)

    glm::vec3 offset{0.0f};
    float size = 100.0f;
    std::string textKey;

    void Awake() override;
    void Fields(qe::FieldVisitor& v) override;

    // The hole's centre and width in screen pixels.
    glm::vec3 screenPoint();
    float screenSize();

private:
    qe::Canvas* FindCanvas();
    qe::Ref<qe::Canvas> canvas;
};

}  // namespace qx
