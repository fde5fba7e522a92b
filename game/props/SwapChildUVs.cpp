/*
 * At start, gives each direct child that has a mesh a private copy in which the second UV set
 * replaces the first; deeper descendants are left alone.
 */
#include "game/props/SwapChildUVs.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace qx {

QE_REGISTER_COMPONENT(SwapChildUVs);

void SwapChildUVs::Start() {
    for (int i = 0; i < transform()->childCount(); ++i) {
        auto* filter = transform()->GetChild(i)->gameObject()->GetComponent<qe::MeshFilter>();
        if (!filter || !filter->mesh) continue;
        // Meshes are shared between copies: the child gets its own.
        auto mesh = std::make_shared<qe::MeshData>(*filter->mesh);
        mesh->uv = mesh->uv2;
        // The copy starts with the source's version, so raising it tells the two apart.
        ++mesh->version;
        filter->mesh = mesh;
    }
}

}  // namespace qx
