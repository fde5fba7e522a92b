/*
 * Turns an outline of points into an edge collider and a textured strip mesh. Setup first derives
 * the half width, side height and floor line, which both builders read, then builds the collider
 * if asked, the mesh, and hands that mesh to the object's filter. A ceiling uses the same code
 * with the vertical offsets negated and the triangle winding reversed. CreateFromMap fills in a
 * new piece from map data and leaves the building to Start.
 */
#include "game/level/TerrainScript.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace qx {

QE_REGISTER_COMPONENT(TerrainScript);

void TerrainScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, points);
    QE_FIELD(v, bounds);
    QE_FIELD(v, material);
    QE_FIELD(v, materials);
    QE_FIELD(v, width);
    QE_FIELD(v, upperEdge);
    QE_FIELD(v, lowerEdge);
    QE_FIELD(v, textureScale);
    QE_FIELD(v, surfaceOffset);
    QE_FIELD(v, ceiling);
    QE_FIELD(v, controlVertices);
    QE_FIELD(v, tangentVertices);
    QE_FIELD(v, minHeight);
    QE_FIELD(v, preview);
}

void TerrainScript::Awake() {
    // Only the default layer is replaced; a layer chosen on purpose is kept.
    if (gameObject()->layer() == 0) gameObject()->SetLayer(groundLayer);
}

void TerrainScript::Start() { Setup(true); }

void TerrainScript::Setup(bool createCollider) {
    halfWidth_ = width * 0.5f;
    // With the default edges 0.9 and 0.1 and scale 1 the front band is 0.8 high. The negative
    // value for a ceiling makes the band run upwards from the outline.
    sideHeight_ = (upperEdge - lowerEdge) * textureScale.y;
    if (ceiling) sideHeight_ = -sideHeight_;
    ceilingIndex_ = ceiling ? 1 : 0;
    yMin_ = ceiling ? bounds.y + renderMinimalHeight : bounds.y - renderMinimalHeight;
    // This guard also protects the builders: BuildMesh computes sizes such as 18 * n - 6 in
    // unsigned arithmetic, which would wrap for an empty outline.
    if (points.size() < 2) {
        qe::Log::Error(qe::Format("Terrain piece \"{0}\" needs at least two outline points", gameObject()->name));
        mesh_ = std::make_shared<qe::MeshData>();
        return;
    }
    if (createCollider) BuildCollider();
    BuildMesh();
    ShowMesh();
}

void TerrainScript::BuildCollider() {
    const size_t n = points.size();
    // Two extra points take the line's ends to the floor line. For the outline (-3, -1), (3, -1)
    // with bounds x -3, y -1 and width 6, the ground line is (-3, -11), (-3, -1), (3, -1), (3,
    // -11).
    std::vector<glm::vec2> line(n + 2);
    bool leftToRight = bounds.width > 0.0f;
    line[0] = {leftToRight ? bounds.xMin() : bounds.xMax(), yMin_};
    line[n + 1] = {leftToRight ? bounds.xMax() : bounds.xMin(), yMin_};
    std::copy(points.begin(), points.end(), line.begin() + 1);

    auto* edge = gameObject()->GetComponent<qe::EdgeCollider2D>();
    if (!edge) edge = gameObject()->AddComponent<qe::EdgeCollider2D>();
    edge->SetSharedMaterial(material);
    edge->SetPoints(std::move(line));
    edge->SetUsedByEffector(true);
    // Only an effector added here is turned for a ceiling; one already on the object keeps its
    // settings.
    if (!gameObject()->GetComponent<qe::PlatformEffector2D>()) {
        auto* effector = gameObject()->AddComponent<qe::PlatformEffector2D>();
        if (ceiling) effector->SetRotationalOffset(180.0f);
    }
}

void TerrainScript::BuildMesh() {
    const size_t n = points.size();
    // Five vertices per point plus six for the end cap, and 18 indices per segment plus 12 for the
    // cap. Two points give 16 vertices and 30 indices.
    std::vector<glm::vec3> vertices(5 * n + 6);
    std::vector<glm::vec2> uv(5 * n + 6);
    std::vector<uint32_t> triangles(18 * n - 6);

    auto quad = [&](size_t at, uint32_t f, uint32_t step) {
        // Two triangles over vertices f, f + 1 (next row) and f + step (next point).
        if (ceilingIndex_ == 0) {
            uint32_t t[6] = {f, f + step, f + 1, f + 1, f + step, f + step + 1};
            std::copy(t, t + 6, triangles.begin() + static_cast<long>(at));
        } else {
            // A ceiling's rows run upwards, so the reversed order keeps the front facing the same
            // way and turns the top surface downwards.
            uint32_t t[6] = {f, f + 1, f + step, f + step, f + 1, f + step + 1};
            std::copy(t, t + 6, triangles.begin() + static_cast<long>(at));
        }
    };

    for (size_t p = 0; p < n; ++p) {
        const float x = points[p].x, y = points[p].y;
        // Taken from x rather than from the point's index, so the texture keeps an even scale when
        // points are unevenly spaced.
        const float u = x * textureScale.x;
        const size_t i = 5 * p;
        vertices[i] = {x, y + surfaceOffset, halfWidth_};
        vertices[i + 1] = {x, y + surfaceOffset, -halfWidth_};
        // Repeats the front edge, so that the surface and the front band get separate normals and
        // the edge stays sharp.
        vertices[i + 2] = vertices[i + 1];
        vertices[i + 3] = {x, y - sideHeight_, -halfWidth_};
        vertices[i + 4] = {x, yMin_, -halfWidth_};
        uv[i] = {u, 1.0f};
        uv[i + 1] = {u, upperEdge};
        uv[i + 2] = {u, upperEdge};
        uv[i + 3] = {u, lowerEdge};
        uv[i + 4] = {u, 0.0f};
        if (p == 0) continue;
        const size_t s = p - 1;
        const auto f = static_cast<uint32_t>(5 * s);
        quad(18 * s, f, 5);           // top surface
        // Rows 1 and 2 coincide, so no quad joins them; the band starts at row 2.
        quad(18 * s + 6, f + 2, 5);   // front band
        quad(18 * s + 12, f + 3, 5);  // fill down to the floor line
    }

    // End cap at the last point: rows 2-4 again, front and back.
    const size_t last = 5 * (n - 1), cap = 5 * n;
    for (size_t k = 0; k < 3; ++k) {
        vertices[cap + k] = vertices[last + 2 + k];
        vertices[cap + 3 + k] = {vertices[cap + k].x, vertices[cap + k].y, halfWidth_};
        uv[cap + k] = uv[last + 2 + k];
        // The back edge is shifted a quarter of the texture along; with equal u the cap would
        // smear a single texture column across its depth.
        uv[cap + 3 + k] = uv[cap + k] + glm::vec2(0.25f, 0.0f);
    }
    // The cap's indices follow straight after the n - 1 segments. The step is 3 because its front
    // and back columns have three vertices each.
    quad(18 * n - 18, static_cast<uint32_t>(cap), 3);
    quad(18 * n - 12, static_cast<uint32_t>(cap + 1), 3);

    // A new mesh each time, so a copy made from this piece keeps its own.
    mesh_ = std::make_shared<qe::MeshData>();
    mesh_->vertices = std::move(vertices);
    mesh_->subMeshes = {std::move(triangles)};
    mesh_->uv = std::move(uv);
    mesh_->RecalculateNormals();
}

void TerrainScript::ShowMesh() {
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

qe::GameObject* TerrainScript::CreateFromMap(const LevelMap::Object& object) {
    auto* go = qe::GameObject::Create(object.name.empty() ? "Terrain" : object.name);
    go->transform()->SetPosition({object.position.x, object.position.y, 0.0f});
    auto* t = go->AddComponent<TerrainScript>();
    if (object.points.size() < 2) {
        qe::Log::Error(qe::Format("Terrain \"{0}\" needs a polyline of at least two points", object.name));
    } else {
        t->points.clear();
        // Map points become local: with the object at (10, 2), a point at (12, 3) is stored as (2,
        // 1).
        for (const glm::vec2& p : object.points) t->points.push_back(p - object.position);
        // The ground is built from outlines ordered left to right.
        if (t->points.back().x < t->points.front().x) std::reverse(t->points.begin(), t->points.end());
        float lo = t->points[0].y, hi = lo;
        for (const glm::vec2& p : t->points) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        // Reversing first makes the width non-negative, which BuildCollider relies on to choose
        // its starting side.
        t->bounds = {t->points.front().x, lo, t->points.back().x - t->points.front().x, hi - lo};
    }
    t->ceiling = object.Bool("ceiling", false);
    std::string name = object.String("material", "");
    if (!name.empty()) {
        t->material = qe::ContentStore::Load<qe::PhysicsMaterial2D>("PhysicsMaterials/" + name);
    }
    return go;
}

}  // namespace qx
