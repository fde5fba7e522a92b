/*
 * Works out z angles in degrees for vehicle parts. Wrap cuts whole turns with fmod, then shifts
 * once by 360, so 350 becomes -10 and -190 becomes 170.
 */
#include "game/vehicles/PartAngles.h"

#include <cmath>

namespace qx {

float PartAngles::Wrap(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

float PartAngles::Toward(const glm::vec3& from, const glm::vec3& to) {
    return std::atan2(to.y - from.y, to.x - from.x) * DegreesPerRadian;
}

void PartAngles::PointAwayFrom(qe::Transform& part, const glm::vec3& other) {
    glm::vec3 euler = part.eulerAngles();
    euler.z = Toward(other, part.position());
    part.SetEulerAngles(euler);
}

}  // namespace qx
