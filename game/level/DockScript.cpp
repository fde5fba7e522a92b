/*
 * Builds a thick board along an outline, as one closed polygon for physics and one mesh for
 * drawing. Start calls Build, which makes the collider first because the mesh takes its lower edge
 * from the collider points. CreateFromMap only fills in the outline and the thickness, so that has
 * to happen before Start runs. The mesh data stays in the component and is shared with the
 * MeshFilter.
 */
#include "game/level/DockScript.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace qx {

QE_REGISTER_COMPONENT(DockScript);

void DockScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, points);
    QE_FIELD(v, material);
    QE_FIELD(v, materials);
    QE_FIELD(v, width);
    QE_FIELD(v, dockThicknes);
    QE_FIELD(v, ceiling);
    QE_FIELD(v, upperEdge);
    QE_FIELD(v, lowerEdge);
    QE_FIELD(v, textureScale);
    QE_FIELD(v, minHeight);
    QE_FIELD(v, surfaceOffset);
    QE_FIELD(v, controlVertices);
    QE_FIELD(v, tangentVertices);
    QE_FIELD(v, bounds);
    QE_FIELD(v, preview);
}

void DockScript::Awake() {
    // Layer 0 counts as unset; any other layer chosen for the object is kept.
    if (gameObject()->layer() == 0) gameObject()->SetLayer(groundLayer);
}

void DockScript::Start() { Build(); }

glm::vec2 DockScript::OffsetPoint(const glm::vec2& p, const glm::vec2& previous, float thickness) {
    // On a way to the right, back points left and its counter-clockwise turn points down: from
    // (-3, -1) to (3, -1) with thickness 0.4 the result is (3, -1.4). Coinciding points give no
    // direction, so the offset is then straight down.
    glm::vec2 back = previous - p;
    float len = glm::length(back);
    if (len <= 1e-6f) return p - glm::vec2(0.0f, thickness);
    glm::vec2 left{-back.y, back.x};  // 90 degrees counter-clockwise
    return p + left * (thickness / len);
}

void DockScript::Build() {
    const float halfWidth = width * 0.5f;
    if (ceiling) surfaceOffset = -surfaceOffset;
    const size_t n = points.size();
    if (n < 2) {
        qe::Log::Error(qe::Format("Dock \"{0}\" needs at least two outline points", gameObject()->name));
        return;
    }
    // Collider: along the outline, then back along its offset copy.
    collider_.assign(2 * n, glm::vec2(0.0f));
    std::copy(points.begin(), points.end(), collider_.begin());
    for (size_t i = n; i + 1 < 2 * n; ++i)
        collider_[i] = OffsetPoint(points[2 * n - i - 1], points[2 * n - i - 2], dockThicknes);
    // The first point has none before it, so one is mirrored from the second, which sets the
    // offset square to the first segment. The default outline gives (-3, -1), (3, -1), (3, -1.4),
    // (-3, -1.4).
    collider_[2 * n - 1] = OffsetPoint(points[0], 2.0f * points[0] - points[1], dockThicknes);
    auto* polygon = gameObject()->GetComponent<qe::PolygonCollider2D>();
    if (!polygon) polygon = gameObject()->AddComponent<qe::PolygonCollider2D>();
    polygon->SetSharedMaterial(material);
    polygon->SetPoints(collider_);

    auto& m = *mesh_;
    m.Clear();
    // Six vertices per outline point and four for each end cap, so 20 for two points. The indices
    // are 18 per segment plus 12 for the caps, here 30.
    m.vertices.resize(6 * n + 8);
    m.uv.resize(6 * n + 8);
    std::vector<uint32_t> tris;
    tris.reserve(18 * n - 6);
    for (size_t p = 0; p < n; ++p) {
        // The offset copy runs backwards through the collider, so the lower partner of point p is
        // at 2n - 1 - p.
        const glm::vec2 P = points[p], C = collider_[2 * n - 1 - p];
        const float u = 0.1f * static_cast<float>(p);
        const size_t f = 6 * p;
        // Vertices on the long edges are doubled so that top, front and underside share none and
        // the corners between them stay sharp.
        m.vertices[f] = {P, halfWidth};
        m.vertices[f + 1] = {P, -halfWidth};
        m.vertices[f + 2] = {P, -halfWidth};
        m.vertices[f + 3] = {C, -halfWidth};
        m.vertices[f + 4] = {C, -halfWidth};
        m.vertices[f + 5] = {C, halfWidth};
        m.uv[f] = {u, 1};
        m.uv[f + 1] = {u, 0.54f};
        m.uv[f + 2] = {u, 0.54f};
        m.uv[f + 3] = {u, 0.46f};
        m.uv[f + 4] = {u, 0.46f};
        m.uv[f + 5] = {u, 0};
        if (p == 0) continue;
        const auto s = static_cast<uint32_t>(6 * (p - 1));
        for (uint32_t F : {s, s + 2, s + 4}) tris.insert(tris.end(), {F, F + 6, F + 1, F + 1, F + 6, F + 7});
    }
    const auto N6 = static_cast<uint32_t>(6 * n);
    const size_t last = 6 * (n - 1);
    const size_t rows[4] = {0, 1, 4, 5};
    for (int i = 0; i < 4; ++i) {
        m.vertices[N6 + static_cast<uint32_t>(i)] = m.vertices[last + rows[i]];
        m.vertices[N6 + 4 + static_cast<uint32_t>(i)] = m.vertices[rows[i]];
        m.uv[N6 + static_cast<uint32_t>(i)] = m.uv[rows[i]];
        m.uv[N6 + 4 + static_cast<uint32_t>(i)] = m.uv[rows[i]];
    }
    // The two caps are wound in opposite directions so that both face outwards.
    tris.insert(tris.end(), {N6, N6 + 2, N6 + 1, N6 + 3, N6 + 2, N6});
    tris.insert(tris.end(), {N6 + 4, N6 + 5, N6 + 6, N6 + 4, N6 + 6, N6 + 7});
    m.subMeshes = {std::move(tris)};
    m.RecalculateNormals();
    ++m.version;

    auto* renderer = gameObject()->GetComponent<qe::MeshRenderer>();
    if (renderer) {
        renderer->SetEnabled(true);
        renderer->castShadows = false;
        renderer->receiveShadows = true;
    } else {
        renderer = gameObject()->AddComponent<qe::MeshRenderer>();
    }
    auto* filter = gameObject()->GetComponent<qe::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<qe::MeshFilter>();
    renderer->materials = materials;
    filter->mesh = mesh_;
}

qe::GameObject* DockScript::CreateFromMap(const LevelMap::Object& object) {
    auto* go = qe::GameObject::Create(object.name.empty() ? "Dock" : object.name);
    glm::vec2 origin = object.points.empty() ? object.position : object.points.front();
    go->transform()->SetPosition({origin.x, origin.y, 0});
    auto* dock = go->AddComponent<DockScript>();
    dock->points.clear();
    for (const glm::vec2& p : object.points) dock->points.push_back(p - origin);
    // OffsetPoint leads downwards only on a way to the right, hence the sort. The origin is the
    // first point as listed: (4, 2), (1, 2) becomes (0, 0), (-3, 0) and is sorted to (-3, 0), (0,
    // 0).
    std::sort(dock->points.begin(), dock->points.end(), [](auto& a, auto& b) { return a.x < b.x; });
    dock->dockThicknes = object.Float("thickness", dock->dockThicknes);
    return go;
}

}  // namespace qx
