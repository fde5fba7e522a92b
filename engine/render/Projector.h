#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace qe {

// Projects its material's texture along its forward (+z) axis onto the meshes
// inside its frustum (a blob shadow under a vehicle). The material's shader
// receives the projection as the uniform "u_Projector".
class Projector final : public Behaviour {
    QE_COMPONENT(Projector)

    Projector() = default;
    Projector(const Projector&) = default;

    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    std::shared_ptr<Material> material;
    // Layers whose renderers receive nothing.
    uint32_t ignoreLayers = 0;

    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<Projector*>& all();
};

}  // namespace qe
