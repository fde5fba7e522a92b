/*
 * Looks up the mesh on the object's MeshFilter and derives world bounds from it. The mesh-space
 * box is kept between calls and rebuilt only when the mesh pointer or its version differs.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace qe {

const MeshData* MeshRenderer::meshData() const {
    auto* f = GetComponent<MeshFilter>();
    return f && f->mesh ? f->mesh.get() : nullptr;
}

bool MeshRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const MeshData* m = meshData();
    if (!m || m->vertices.empty()) return false;
    if (boundsMesh_ != m || boundsVersion_ != m->version) {
        m->Bounds(boundsMin_, boundsMax_);
        boundsMesh_ = m;
        boundsVersion_ = m->version;
    }
    // Moving the object changes no mesh version, so this step runs on each call.
    return TransformBounds(boundsMin_, boundsMax_, min, max);
}

}  // namespace qe

QE_REGISTER_COMPONENT(qe::MeshRenderer);
