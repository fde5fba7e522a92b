/*
 * Waits until the terrain's mesh exists, then works once on a copy of it: colours the vertices,
 * splits off the front face, and puts the copy back in the filter. After that it gives the
 * renderer the ground outline as an occluder and disables itself.
 */
#include "game/run/TerrainMeshView.h"

#include <cmath>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/level/TerrainScript.h"

namespace qx {

QE_REGISTER_COMPONENT(TerrainMeshView);

namespace {
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }
}  // namespace

// Needs exactly one sub-mesh and one material, so a mesh that was already split is left as it is.
void TerrainMeshView::SplitFrontFace(qe::MeshData& mesh) {
    auto* renderer = gameObject()->GetComponent<qe::MeshRenderer>();
    if (!renderer || mesh.subMeshes.size() != 1 || renderer->materials.size() != 1 || !renderer->materials[0]) return;
    // Shadows travel away from the camera (+z) only when the light does.
    auto* render = qe::Engine::Get().FindSubsystem<qe::RenderSystem>();
    if (!render || render->lightDirection.z <= 0) return;
    glm::vec3 lo, hi;
    mesh.Bounds(lo, hi);
    glm::mat4 toWorld = transform()->localToWorldMatrix();
    // The smallest local z is the side nearest the camera. One point stands for the whole plane,
    // which assumes the object is not tilted out of the XY plane.
    const float front = lo.z, frontWorld = (toWorld * glm::vec4(0, 0, front, 1)).z;
    // One other caster reaching nearer than the face, beyond a 0.001 tolerance, could shade it, so
    // the mesh then stays whole.
    for (qe::Renderer* r : qe::Renderer::all()) {
        glm::vec3 mn, mx;
        if (r != renderer && r->castShadows && r->WorldBounds(mn, mx) && mn.z < frontWorld - 1e-3f) return;
    }
    std::vector<uint32_t> rest, face;
    const auto& tris = mesh.subMeshes[0];
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        bool onFace = true;
        // All three corners must lie on the front plane; a top triangle that runs from the front
        // edge to the back stays in the rest.
        for (size_t k = 0; k < 3; ++k) onFace = onFace && std::abs(mesh.vertices[tris[i + k]].z - front) < 1e-4f;
        (onFace ? face : rest).insert((onFace ? face : rest).end(), tris.begin() + static_cast<long>(i),
                                      tris.begin() + static_cast<long>(i) + 3);
    }
    if (face.empty() || rest.empty()) return;
    // Order matters: sub-mesh 0 keeps the existing material and sub-mesh 1 pairs with the one
    // appended below. The flag is cleared on a copy, since changing the original would also take
    // shadows off the rest.
    mesh.subMeshes = {std::move(rest), std::move(face)};
    auto unshadowed = std::make_shared<qe::Material>(*renderer->materials[0]);
    unshadowed->receiveShadows = false;
    renderer->materials.push_back(std::move(unshadowed));
}

void TerrainMeshView::LateUpdate() {
    auto* terrain = gameObject()->GetComponent<TerrainScript>();
    auto* filter = gameObject()->GetComponent<qe::MeshFilter>();
    // Returning here leaves the component enabled, so the next LateUpdate tries again.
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
        // With upperEdge 0.8, v = 0.9 lies halfway between grass and grassTop. The small term
        // keeps the divisor above zero when an edge is 1.
        if (v >= terrain->upperEdge) mesh->colors[i] = Mix(grass, grassTop, (v - terrain->upperEdge) / (1 - terrain->upperEdge + 1e-6f));
        else if (v >= terrain->lowerEdge) mesh->colors[i] = Mix(earth, grass, (v - terrain->lowerEdge) / (terrain->upperEdge - terrain->lowerEdge + 1e-6f) > 0.85f ? 1.0f : 0.0f);
        else mesh->colors[i] = Mix(deep, earth, v / (terrain->lowerEdge + 1e-6f));
    }
    SplitFrontFace(*mesh);
    filter->mesh = mesh;
    // The front face is solid from the outline down to the floor line: the
    // backdrop behind it need not be drawn there. A ceiling hangs down instead.
    if (auto* renderer = gameObject()->GetComponent<qe::MeshRenderer>(); renderer && !terrain->ceiling) {
        renderer->occluderTop.clear();
        for (const glm::vec2& p : terrain->points)
            renderer->occluderTop.emplace_back(p.x, p.y + terrain->surfaceOffset, -terrain->width * 0.5f);
        renderer->occluderFloor = terrain->yMin();
    }
    // The work is done; staying enabled would copy and recolour the mesh every frame.
    SetEnabled(false);
}

}  // namespace qx
