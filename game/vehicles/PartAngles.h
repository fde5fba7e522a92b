#pragma once
#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace qx {

// Angle helpers shared by vehicle parts (axles, springs, swing arms, hulls).
class PartAngles {
public:
    // Degrees per radian as these parts have always used it.
    static constexpr float DegreesPerRadian = 57.32f;

    // The shortest signed angle from 0, in -180..180 degrees.
    static float Wrap(float degrees);
    // The z angle (degrees) of the direction from `from` to `to` in the x-y plane.
    static float Toward(const glm::vec3& from, const glm::vec3& to);
    // Turns `part` about z so that its +x axis points from `other` to the
    // part's own position; the x and y angles are kept.
    static void PointAwayFrom(qe::Transform& part, const glm::vec3& other);
};

}  // namespace qx
