/*
 * Checks the mesh, collider, effector and renderer that a TerrainScript sets up from an outline of
 * points. MakePiece puts the outline, bounds and ceiling flag on a new object, and Advance(1) then
 * lets the component build, so a test that alters a piece has to do so between those two calls.
 * Results are read from mesh(), from the sibling components and, for the balls and the ray, from
 * the physics world. The map object test advances no frame and reads only what CreateFromMap has
 * already filled in.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/TerrainScript.h"
#include "support/EngineFixture.h"
#include "support/PhysicsScene.h"

using namespace qxtest;
using qx::TerrainScript;

namespace {

class TerrainScriptTest : public EngineFixture {
protected:
    // Needs at least one point, since pts[0] and front() are read unchecked. The fields are set
    // after AddComponent, which works because the mesh is built only once a frame is advanced.
    TerrainScript* MakePiece(std::vector<glm::vec2> pts, bool ceiling = false, int layer = 0) {
        auto* go = qe::GameObject::Create("Piece");
        go->SetLayer(layer);
        auto* t = go->AddComponent<TerrainScript>();
        float lo = pts[0].y, hi = pts[0].y;
        for (auto& p : pts) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        t->points = pts;
        // Height comes from the lowest and highest point, but x and width come from the first and
        // last, so an outline running right to left would give a negative width.
        t->bounds = {pts.front().x, lo, pts.back().x - pts.front().x, hi - lo};
        t->ceiling = ceiling;
        return t;
    }
    // Outward normal of triangle k: front faces wind clockwise seen from
    // outside in the left-handed frame.
    static glm::vec3 Normal(const qe::MeshData& m, size_t k) {
        // Triangle k takes three consecutive entries of the index list, so k = 2 reads entries 6
        // to 8. A triangle without area has a zero cross product and no usable normal.
        const auto& t = m.subMeshes[0];
        glm::vec3 a = m.vertices[t[3 * k]], b = m.vertices[t[3 * k + 1]], c = m.vertices[t[3 * k + 2]];
        return glm::normalize(glm::cross(b - a, c - a));
    }
};

}  // namespace

// Five vertices per point plus six for the end cap, and 18 indices per segment plus 12 for the
// cap: 18(n - 1) + 12 = 18n - 6. Two points give 16 vertices and 30 indices.
TEST_F(TerrainScriptTest, CountsFollowTheOutline) {
    for (size_t n : {2u, 3u, 7u}) {
        SCOPED_TRACE(n);
        std::vector<glm::vec2> pts;
        for (size_t i = 0; i < n; ++i) pts.push_back({static_cast<float>(i), 0.3f * static_cast<float>(i % 2)});
        TerrainScript* t = MakePiece(pts);
        Advance(1);
        EXPECT_EQ(t->mesh().vertices.size(), 5 * n + 6);
        EXPECT_EQ(t->mesh().uv.size(), 5 * n + 6);
        EXPECT_EQ(t->mesh().normals.size(), 5 * n + 6);
        ASSERT_EQ(t->mesh().subMeshes.size(), 1u);
        EXPECT_EQ(t->mesh().subMeshes[0].size(), 18 * n - 6);
        for (uint32_t i : t->mesh().subMeshes[0]) EXPECT_LT(i, 5 * n + 6);
        auto* edge = t->GetComponent<qe::EdgeCollider2D>();
        ASSERT_NE(edge, nullptr);
        // The collider has one more point at either end of the outline, where it drops to the
        // floor line.
        EXPECT_EQ(edge->pointCount(), static_cast<int>(n + 2));
        EXPECT_TRUE(edge->usedByEffector());
    }
}

// Pins the vertex layout with numbers. The top edge is lifted by 0.02, so y = 2 becomes 2.02,
// while the band's lower edge is measured from the unlifted point: 2 - 1.6 = 0.4. u is x times the
// horizontal scale, 3 * 0.5 = 1.5.
TEST_F(TerrainScriptTest, RowsAndTextureCoordinatesOfAPoint) {
    TerrainScript* t = MakePiece({{-3.0f, -1.0f}, {3.0f, 2.0f}});
    t->textureScale = {0.5f, 2.0f};
    Advance(1);
    const auto& v = t->mesh().vertices;
    const auto& uv = t->mesh().uv;
    // The floor line lies 10 below the lowest point of the bounds, here -1 - 10 = -11, and not
    // below the point being checked.
    const float hw = 2.15f * 0.5f, side = (0.9f - 0.1f) * 2.0f, yMin = -1.0f - 10.0f;
    EXPECT_FLOAT_EQ(t->sideHeight(), side);
    EXPECT_FLOAT_EQ(t->yMin(), yMin);
    // Second point (3, 2): rows 5..9.
    struct Row {
        glm::vec3 pos;
        glm::vec2 uv;
    };
    // Rows 1 and 2 share a position and texture coordinate, but stay separate so that the top
    // surface and the front band can have different normals.
    const Row rows[] = {
        {{3.0f, 2.02f, hw}, {1.5f, 1.0f}},  {{3.0f, 2.02f, -hw}, {1.5f, 0.9f}}, {{3.0f, 2.02f, -hw}, {1.5f, 0.9f}},
        {{3.0f, 2.0f - side, -hw}, {1.5f, 0.1f}}, {{3.0f, yMin, -hw}, {1.5f, 0.0f}},
    };
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[5 + r][k], rows[r].pos[k], 1e-5f);
        EXPECT_NEAR(uv[5 + r].x, rows[r].uv.x, 1e-5f);
        EXPECT_NEAR(uv[5 + r].y, rows[r].uv.y, 1e-5f);
    }
    // End cap: rows 2-4 of the last point at the front, then at the back with u + 0.25.
    for (int k = 0; k < 3; ++k) {
        // Vertices 7 to 9 are rows 2 to 4 of the second point. The cap repeats them as 10 to 12,
        // then again as 13 to 15 at the back depth.
        EXPECT_EQ(v[10 + k], v[7 + k]);
        EXPECT_EQ(v[13 + k], glm::vec3(v[7 + k].x, v[7 + k].y, hw));
        EXPECT_EQ(uv[10 + k], uv[7 + k]);
        EXPECT_NEAR(uv[13 + k].x, uv[7 + k].x + 0.25f, 1e-6f);
    }
    // Exact indices of the segment and the cap.
    const std::vector<uint32_t> expected = {0, 5, 1, 1, 5, 6,  2, 7, 3, 3, 7, 8,  3, 8, 4, 4, 8, 9,
                                            10, 13, 11, 11, 13, 14, 11, 14, 12, 12, 14, 15};
    EXPECT_EQ(t->mesh().subMeshes[0], expected);
}

// Mirroring a ceiling turns the top surface over, yet its front band must still face the camera
// and its cap must still face right, so the winding cannot simply be reversed throughout.
TEST_F(TerrainScriptTest, GroundFacesUpAndForwardCeilingIsMirrored) {
    TerrainScript* ground = MakePiece({{0.0f, 0.0f}, {4.0f, 0.0f}});
    TerrainScript* roof = MakePiece({{0.0f, 8.0f}, {4.0f, 8.0f}}, true);
    Advance(1);
    // Triangle 0 is on the top surface, 2 on the front band, 8 on the cap.
    EXPECT_NEAR(Normal(ground->mesh(), 0).y, 1.0f, 1e-4f);
    EXPECT_NEAR(Normal(ground->mesh(), 2).z, -1.0f, 1e-4f);  // toward the camera
    EXPECT_NEAR(Normal(ground->mesh(), 8).x, 1.0f, 1e-4f);   // right end faces right
    EXPECT_NEAR(Normal(roof->mesh(), 0).y, -1.0f, 1e-4f);
    EXPECT_NEAR(Normal(roof->mesh(), 2).z, -1.0f, 1e-4f);
    EXPECT_NEAR(Normal(roof->mesh(), 8).x, 1.0f, 1e-4f);
    // The mesh's own normals agree.
    EXPECT_NEAR(ground->mesh().normals[0].y, 1.0f, 1e-4f);
    EXPECT_NEAR(ground->mesh().normals[2].z, -1.0f, 1e-4f);
    EXPECT_NEAR(roof->mesh().normals[0].y, -1.0f, 1e-4f);
    // A ceiling's band and floor line point upward.
    EXPECT_LT(roof->sideHeight(), 0.0f);
    // The sign of the 10 unit drop flips as well: the flat roof at y = 8 gets its line at 8 + 10 =
    // 18.
    EXPECT_FLOAT_EQ(roof->yMin(), 18.0f);
    EXPECT_GT(roof->mesh().vertices[3].y, 8.0f);
    auto* fx = roof->GetComponent<qe::PlatformEffector2D>();
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->rotationalOffset(), 180.0f);
    EXPECT_FLOAT_EQ(ground->GetComponent<qe::PlatformEffector2D>()->rotationalOffset(), 0.0f);
}

// The two pieces have the same points and differ only in the direction of their bounds. Their
// colliders must end up with the same ends, or the drop to the floor line would cross under the
// terrain.
TEST_F(TerrainScriptTest, ColliderEndsFollowTheBoundsDirection) {
    TerrainScript* t = MakePiece({{1.0f, 0.0f}, {5.0f, 1.0f}});
    TerrainScript* back = MakePiece({{1.0f, 0.0f}, {5.0f, 1.0f}});
    // A width of -4 starting at x = 5 puts xMax at 1, left of xMin.
    back->bounds = {5.0f, 0.0f, -4.0f, 1.0f};
    Advance(1);
    const auto& p = t->GetComponent<qe::EdgeCollider2D>()->points();
    EXPECT_EQ(p.front(), glm::vec2(1.0f, -10.0f));
    EXPECT_EQ(p[1], glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(p.back(), glm::vec2(5.0f, -10.0f));
    const auto& q = back->GetComponent<qe::EdgeCollider2D>()->points();
    EXPECT_EQ(q.front(), glm::vec2(1.0f, -10.0f));  // bounds.xMax
    EXPECT_EQ(q.back(), glm::vec2(5.0f, -10.0f));   // bounds.xMin
}

// Layer 0 is moved to 10, while a layer chosen beforehand stays. An effector that is already
// present is kept with its own offset, even on a ceiling, where a new one would get 180.
TEST_F(TerrainScriptTest, LayerAndExistingEffector) {
    TerrainScript* onDefault = MakePiece({{0, 0}, {1, 0}}, false, 0);
    TerrainScript* authored = MakePiece({{0, 0}, {1, 0}}, false, 4);
    TerrainScript* withEffector = MakePiece({{0, 0}, {1, 0}}, true);
    auto* own = withEffector->gameObject()->AddComponent<qe::PlatformEffector2D>();
    own->SetRotationalOffset(30.0f);
    Advance(1);
    EXPECT_EQ(onDefault->gameObject()->layer(), 10);
    EXPECT_EQ(authored->gameObject()->layer(), 4);
    EXPECT_EQ(withEffector->gameObject()->GetComponents<qe::PlatformEffector2D>().size(), 1u);
    EXPECT_FLOAT_EQ(own->rotationalOffset(), 30.0f);
}

TEST_F(TerrainScriptTest, TooFewPointsLogsAndBuildsNothing) {
    qe::LogCapture log;
    TerrainScript* t = MakePiece({{0, 0}, {1, 0}});
    // The bounds still describe two points, so the point count alone has to stop the build.
    t->points = {{0, 0}};
    Advance(1);
    EXPECT_TRUE(t->mesh().vertices.empty());
    EXPECT_EQ(t->GetComponent<qe::EdgeCollider2D>(), nullptr);
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries()[0].level, qe::LogLevel::Error);
}

// The effector makes the ground one-way. At x = 5 and x = -5 the surface is at y = 0.25, so the
// upper ball must stop near it, while the lower one, pulled upward by its negative gravity scale,
// must pass through and climb beyond 3.
TEST_F(TerrainScriptTest, BallRestsOnGroundAndRisesThroughFromBelow) {
    MakePiece({{-10.0f, 0.0f}, {0.0f, 0.5f}, {10.0f, 0.0f}});
    qe::Rigidbody2D* onTop = MakeBall("Top", {5.0f, 3.0f}, 0.3f);
    qe::Rigidbody2D* below = MakeBall("Below", {-5.0f, -2.0f}, 0.3f);
    below->SetGravityScale(-1.0f);
    Advance(120);
    EXPECT_GT(onTop->position().y, 0.2f);
    EXPECT_LT(onTop->position().y, 0.8f);
    EXPECT_GT(below->position().y, 3.0f);
    // Rays find the ground on layer 10 from above.
    qe::RaycastHit2D hit = qe::PhysicsWorld::Get().Raycast({0.0f, 5.0f}, {0.0f, -1.0f}, 10.0f, 1u << 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
}

// Points are made relative to the object's position and turned to run left to right: (20, 1) -
// (10, 2) becomes (10, -1). The bounds are relative too, from y = -1 to 1, hence a height of 2.
TEST_F(TerrainScriptTest, CreatedFromALevelMapObject) {
    qx::LevelMap::Object o;
    o.name = "ground1";
    o.type = "Terrain";
    o.position = {10.0f, 2.0f};
    o.points = {{30.0f, 3.0f}, {20.0f, 1.0f}, {10.0f, 2.0f}};  // drawn right to left
    o.properties["ceiling"] = true;
    qe::GameObject* go = TerrainScript::CreateFromMap(o);
    auto* t = go->GetComponent<TerrainScript>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(go->name, "ground1");
    EXPECT_EQ(t->points, (std::vector<glm::vec2>{{0.0f, 0.0f}, {10.0f, -1.0f}, {20.0f, 1.0f}}));
    EXPECT_FLOAT_EQ(t->bounds.x, 0.0f);
    EXPECT_FLOAT_EQ(t->bounds.y, -1.0f);
    EXPECT_FLOAT_EQ(t->bounds.width, 20.0f);
    EXPECT_FLOAT_EQ(t->bounds.height, 2.0f);
    EXPECT_TRUE(t->ceiling);
}

TEST_F(TerrainScriptTest, MeshGoesToTheFilterAndRenderer) {
    TerrainScript* fresh = MakePiece({{0, 0}, {1, 0}});
    fresh->materials = {nullptr};
    TerrainScript* reused = MakePiece({{0, 0}, {1, 0}});
    auto* own = reused->gameObject()->AddComponent<qe::MeshRenderer>();
    // Disabled beforehand so that the build switching it on can be seen.
    own->SetEnabled(false);
    Advance(1);
    auto* filter = fresh->GetComponent<qe::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    // Compares addresses: the filter must share the terrain's own mesh, not hold a copy of it.
    EXPECT_EQ(filter->mesh.get(), &fresh->mesh());
    auto* renderer = fresh->GetComponent<qe::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->materials.size(), 1u);
    EXPECT_TRUE(renderer->castShadows);  // a new renderer keeps the defaults
    EXPECT_TRUE(own->enabled());
    EXPECT_FALSE(own->castShadows);
    EXPECT_TRUE(own->receiveShadows);
    EXPECT_EQ(reused->gameObject()->GetComponents<qe::MeshRenderer>().size(), 1u);
}
