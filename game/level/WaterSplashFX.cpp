/*
 * Turns the object's y rotation into its particles' start speed once, then clears that rotation
 * and schedules the object's removal.
 */
#include "game/level/WaterSplashFX.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace qx {

QE_REGISTER_COMPONENT(WaterSplashFX);

void WaterSplashFX::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, timeTillDestroy);
}

// Rises by 1 for each 8 degrees and stops at 15: 40 gives 5, and 120 or more gives 15.
float WaterSplashFX::SpeedMultiplier(float yAngle) { return std::min(std::abs(yAngle) * 0.125f, 15.0f); }

void WaterSplashFX::Awake() { particles = gameObject()->GetComponentInChildren<qe::ParticleSystem>(true); }

void WaterSplashFX::Start() {
    glm::vec3 e = transform()->eulerAngles();
    if (particles) particles->main.startSpeedMultiplier = SpeedMultiplier(e.y);
    // The speed has to be taken from e.y before this, since the y rotation is lost here; x and z
    // are kept.
    transform()->SetEulerAngles({e.x, 0.0f, e.z});
    qe::Destroy(gameObject(), timeTillDestroy);
}

}  // namespace qx
