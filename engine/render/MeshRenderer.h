#pragma once
#include <memory>

#include "engine/render/MeshBuffer.h"
#include "engine/render/Renderer.h"

namespace qe {

class MeshFilter;
struct MeshData;

// Draws its object's MeshFilter mesh, sub-mesh i with materials[i] (the last
// material repeats for extra sub-meshes).
class MeshRenderer final : public Renderer {
    QE_COMPONENT(MeshRenderer)

    MeshRenderer() = default;
    // Copies settings only; GL buffers belong to each renderer.
    MeshRenderer(const MeshRenderer& o) : Renderer(o) {}

    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    Kind kind() const override { return Kind::Mesh; }

    // Renderer use.
    const MeshData* meshData() const;
    MeshBuffer& buffer() { if (!buffer_) buffer_ = std::make_unique<MeshBuffer>(); return *buffer_; }

private:
    std::unique_ptr<MeshBuffer> buffer_;
    mutable const MeshData* boundsMesh_ = nullptr;
    mutable uint32_t boundsVersion_ = 0;
    mutable glm::vec3 boundsMin_{0}, boundsMax_{0};
};

}  // namespace qe
