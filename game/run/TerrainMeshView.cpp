#include "game/run/TerrainMeshView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "game/level/TerrainScript.h"

namespace qx {

QE_REGISTER_COMPONENT(TerrainMeshView);

namespace {
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }
}  // namespace

void TerrainMeshView::LateUpdate() {
    auto* terrain = gameObject()->GetComponent<TerrainScript>();
    auto* filter = gameObject()->GetComponent<qe::MeshFilter>();
    if (!terrain || !filter || !filter->mesh || filter->mesh->vertices.empty()) return;
    auto mesh = std::make_shared<qe::MeshData>(*filter->mesh);
    const glm::vec4 grassTop{0.47f, 0.80f, 0.29f, 1}, grass{0.30f, 0.62f, 0.20f, 1};
    const glm::vec4 earth{0.55f, 0.38f, 0.22f, 1}, deep{0.36f, 0.24f, 0.15f, 1};
    mesh->colors.resize(mesh->vertices.size());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        if (!colourBands) {
            mesh->colors[i] = glm::vec4(1);
            continue;
        }
        float v = i < mesh->uv.size() ? mesh->uv[i].y : 0.0f;
        if (v >= terrain->upperEdge) mesh->colors[i] = Mix(grass, grassTop, (v - terrain->upperEdge) / (1 - terrain->upperEdge + 1e-6f));
        else if (v >= terrain->lowerEdge) mesh->colors[i] = Mix(earth, grass, (v - terrain->lowerEdge) / (terrain->upperEdge - terrain->lowerEdge + 1e-6f) > 0.85f ? 1.0f : 0.0f);
        else mesh->colors[i] = Mix(deep, earth, v / (terrain->lowerEdge + 1e-6f));
    }
    filter->mesh = mesh;
    SetEnabled(false);
}

}  // namespace qx
