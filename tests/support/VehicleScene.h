#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace qxtest {

// Pieces of headless driving scenes: static ground on the ground layer and
// vehicles spawned from their templates.
class VehicleScene {
public:
    // A static box of ground whose top edge runs through `topCenter`, tilted
    // by `angleDegrees` (counter-clockwise), `length` long.
    static qe::GameObject* Ground(const glm::vec2& topCenter, float length, float angleDegrees = 0.0f,
                                  int layer = 10, bool trigger = false);
    // A copy of the vehicle template at `position`, upright unless rotated.
    static qe::GameObject* Spawn(const std::string& templatePath, const glm::vec2& position, float angleDegrees = 0.0f);
};

}  // namespace qxtest
