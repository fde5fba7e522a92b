#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace qx {

// Gives the image on its object one of the HUD's drawn shapes ("hud:round",
// "hud:gem", ...), so templates written as content documents share the HUD's look.
class ShapeImage : public qe::Behaviour {
    QE_COMPONENT(ShapeImage)

    std::string shape;

    void Awake() override;
    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
