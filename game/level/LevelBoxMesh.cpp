/*
 * Makes two faces of a level box, the top and the front at z = -width / 2, and puts them on an
 * object. Build only computes the mesh. Show also adds a filter and a renderer where they are
 * absent, and can split the mesh so that the front is drawn after the top.
 */
#include "game/level/LevelBoxMesh.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace qx {

std::shared_ptr<qe::MeshData> LevelBoxMesh::Build(const LevelRect& rect, float width) {
    auto mesh = std::make_shared<qe::MeshData>();
    const float h = width * 0.5f;
    const float x0 = rect.xMin(), x1 = rect.xMax(), y0 = rect.yMin(), y1 = rect.yMax();
    // Vertices 0 to 3 are the top and 4 to 7 the front; their common edge is stored twice so that
    // each face keeps its own normals.
    mesh->vertices = {{x0, y1, h},  {x0, y1, -h}, {x1, y1, h},  {x1, y1, -h},
                      {x0, y1, -h}, {x0, y0, -h}, {x1, y1, -h}, {x1, y0, -h}};
    mesh->uv = {{0, 1}, {0, 0.5f}, {1, 1}, {1, 0.5f}, {0, 0.5f}, {0, 0}, {1, 0.5f}, {1, 0}};
    mesh->subMeshes = {{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}};
    mesh->RecalculateNormals();
    ++mesh->version;
    return mesh;
}

std::shared_ptr<qe::MeshData> LevelBoxMesh::Show(qe::GameObject* go, const LevelRect& rect, float width,
                                                 const std::shared_ptr<qe::Material>& material,
                                                 bool frontOverSprites) {
    auto mesh = Build(rect, width);
    auto* filter = go->GetComponent<qe::MeshFilter>();
    if (!filter) filter = go->AddComponent<qe::MeshFilter>();
    auto* renderer = go->GetComponent<qe::MeshRenderer>();
    if (!renderer) renderer = go->AddComponent<qe::MeshRenderer>();
    if (frontOverSprites) {
        const std::vector<uint32_t> all = mesh->subMeshes.front();
        // The first six indices are the top, the rest the front, matching the material order
        // below.
        mesh->subMeshes = {{all.begin(), all.begin() + 6}, {all.begin() + 6, all.end()}};
        ++mesh->version;
    }
    if (material && frontOverSprites) {
        // A copy, because raising the queue on the shared material would change everything else
        // drawn with it.
        auto front = std::make_shared<qe::Material>(*material);
        front->SetRenderQueue(material->renderQueue() + 1);
        renderer->materials = {material, front};
    } else if (material) {
        renderer->materials = {material};
    }
    filter->mesh = mesh;
    return mesh;
}

}  // namespace qx
