#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/ParticleSystem.h"

namespace qx {

// The splash effect: the strength of the impact arrives in its y angle and
// becomes the particles' start speed; it removes itself after a while.
class WaterSplashFX final : public qe::Behaviour {
    QE_COMPONENT(WaterSplashFX)

    float timeTillDestroy = 2.0f;
    qe::Ref<qe::ParticleSystem> particles;

    // The particles' start-speed multiplier for an impact angle (the squared speed modulo 360).
    static float SpeedMultiplier(float yAngle);

    void Fields(qe::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
};

}  // namespace qx
