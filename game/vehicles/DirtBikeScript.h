#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace qx {

// A motorbike's drawn swing arm: turns the handle toward the rear wheel every
// frame. Lowers the bike body's centre of mass by 0.1 when created.
class DirtBikeScript final : public qe::Behaviour {
    QE_COMPONENT(DirtBikeScript)

    static constexpr float CenterOfMassDrop = 0.1f;

    qe::Ref<qe::GameObject> rearWheelHandle;
    qe::Ref<qe::GameObject> rearWheel;

    void Awake() override;
    void Update() override;
    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
