/*
 * Decides once, in Awake, whether the vehicle gets a projected shadow, and builds the projector
 * from its own fields. Those values are handed over only there, so a field changed later does not
 * reach the projector.
 */
#include "game/vehicles/BlobShadowProjector.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"

namespace qx {

QE_REGISTER_COMPONENT(BlobShadowProjector);

void BlobShadowProjector::Awake() {
    if (qe::QualitySettings::shadows() != qe::ShadowQuality::Disable) {
        SetEnabled(false);
        return;
    }
    if (!material) return;
    auto* projector = gameObject()->AddComponent<qe::Projector>();
    projector->nearClipPlane = nearClippingPlane;
    projector->farClipPlane = farClippingPlane;
    projector->fieldOfView = fieldOfView;
    projector->aspectRatio = aspectRatio;
    projector->material = material;
    // The mask names the layers to skip, so every bit is set except the ground's.
    projector->ignoreLayers = ~(1u << GroundLayer);
}

void BlobShadowProjector::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, nearClippingPlane);
    QE_FIELD(v, farClippingPlane);
    QE_FIELD(v, fieldOfView);
    QE_FIELD(v, aspectRatio);
    QE_FIELD(v, material);
}

}  // namespace qx
