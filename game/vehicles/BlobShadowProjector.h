#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace qx {

// A soft shadow under the vehicle for devices that draw no real shadows: adds
// a projector that throws `material` onto the ground layer only. With real
// shadows on it switches itself off and adds nothing.
class BlobShadowProjector final : public qe::Behaviour {
    QE_COMPONENT(BlobShadowProjector)

    static constexpr int GroundLayer = 10;

    float nearClippingPlane = 1.5f;
    float farClippingPlane = 5.0f;
    float fieldOfView = 30.0f;
    float aspectRatio = 1.0f;
    std::shared_ptr<qe::Material> material;

    void Awake() override;
    void Fields(qe::FieldVisitor& v) override;
};

}  // namespace qx
