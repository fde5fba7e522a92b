// Offscreen pictures checked pixel by pixel.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "support/RenderFixture.h"

namespace {

using qxtest::Near;

// The tests build a small scene, draw one frame and compare single pixels within a tolerance.
// Sample positions follow screen coordinates, with y growing upward, so a point from
// WorldToScreenPoint can be used directly to pick a pixel.
class RenderPictureTest : public qxtest::RenderFixture {};

const glm::ivec4 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

TEST_F(RenderPictureTest, QuadLandsWherePerspectiveMathPutsIt) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera({0, 0, -10}, 60.0f);
    MakeQuad("Red", {2, 1, 0}, {1, 1}, Colored("Unlit/Color", {1, 0, 0, 1}));

    // Worked by hand: 10 units away, tan(30 deg) half-height, aspect 16:9, 320x180 pixels.
    const float t = std::tan(glm::radians(30.0f)), aspect = 320.0f / 180.0f;
    // At 10 units distance one world unit is about 15.6 pixels on both axes, so the quad's centre
    // (2, 1) lands near pixel (191, 105).
    auto sx = [&](float x) { return 160.0f + x / 10.0f / t / aspect * 160.0f; };
    auto sy = [&](float y) { return 90.0f + y / 10.0f / t * 90.0f; };
    glm::vec3 centre = cam->WorldToScreenPoint({2, 1, 0});
    EXPECT_NEAR(centre.x, sx(2), 0.01f);
    EXPECT_NEAR(centre.y, sy(1), 0.01f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);

    qe::Bitmap img = DrawFrame();
    ASSERT_EQ(img.width(), kWidth);
    ASSERT_EQ(img.height(), kHeight);
    EXPECT_TRUE(Near(At(img, static_cast<int>(sx(2)), static_cast<int>(sy(1))), kRed));
    // Just inside and just outside each edge.
    EXPECT_TRUE(Near(At(img, static_cast<int>(sx(1.5f)) + 1, static_cast<int>(sy(1))), kRed));
    // The samples step a whole pixel away from each computed edge, so rounding of the edge itself
    // doesn't decide the result.
    EXPECT_TRUE(Near(At(img, static_cast<int>(sx(1.5f)) - 1, static_cast<int>(sy(1))), kBlack));
    EXPECT_TRUE(Near(At(img, static_cast<int>(sx(2.5f)) + 1, static_cast<int>(sy(1))), kBlack));
    EXPECT_TRUE(Near(At(img, static_cast<int>(sx(2)), static_cast<int>(sy(1.5f)) - 1), kRed));
    EXPECT_TRUE(Near(At(img, static_cast<int>(sx(2)), static_cast<int>(sy(1.5f)) + 1), kBlack));
    EXPECT_TRUE(Near(At(img, static_cast<int>(sx(2)), static_cast<int>(sy(0.5f)) - 1), kBlack));
    // One quad, one draw: clearing the background is not counted.
    EXPECT_EQ(render().stats().drawCalls, 1);
}

TEST_F(RenderPictureTest, NearerOpaqueMeshHidesFartherWhateverTheOrderOfCreation) {
    QX_REQUIRE_GRAPHICS();
    MakeCamera();
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near made first" : "far made first");
        // Collected so that both quads can be destroyed at the end of the pass; otherwise the
        // second order would be drawn over the leftovers of the first.
        std::vector<qe::GameObject*> made;
        auto nearQuad = [&] { made.push_back(MakeQuad("Near", {0, 0, 0}, {2, 2}, Colored("Unlit/Color", {1, 0, 0, 1}))); };
        auto farQuad = [&] { made.push_back(MakeQuad("Far", {0.5f, 0, 3}, {4, 4}, Colored("Unlit/Color", {0, 1, 0, 1}))); };
        if (nearFirst) { nearQuad(); farQuad(); } else { farQuad(); nearQuad(); }
        qe::Bitmap img = DrawFrame();
        EXPECT_TRUE(Near(At(img, 160, 90), kRed));
        // The near quad ends at about pixel 175. The far one, 13 units away, reaches x 2.5 and so
        // about pixel 190, which puts 182 between the two edges.
        EXPECT_TRUE(Near(At(img, 182, 90), kGreen));  // the far quad shows beside the near one
        for (auto* go : made) qe::DestroyImmediate(go);
    }
}

TEST_F(RenderPictureTest, TransparentMeshesBlendBackToFront) {
    QX_REQUIRE_GRAPHICS();
    MakeCamera();
    // Made near first, so drawing in creation order would give the wrong mix.
    MakeQuad("Near red", {0, 0, 0}, {2, 2}, Colored("Unlit/Transparent", {1, 0, 0, 0.5f}));
    MakeQuad("Far blue", {0, 0, 2}, {3, 3}, Colored("Unlit/Transparent", {0, 0, 1, 0.5f}));
    // Each layer keeps half of what lies below it: blue becomes 128 and is then halved to 64 by
    // the red. The wrong order would give (64, 0, 128).
    qe::Bitmap img = DrawFrame();
    // Blue over black first (0, 0, 128), then red over that: (128, 0, 64).
    EXPECT_TRUE(Near(At(img, 160, 90), {128, 0, 64, 255}));
}

TEST_F(RenderPictureTest, SortingOrderOverridesDistanceForTransparentSprites) {
    QX_REQUIRE_GRAPHICS();
    MakeCamera();
    // Four texels at 2 per unit make a sprite 2 units wide, centred on its pivot.
    auto white = qe::Sprite::Create(qe::Texture::White(), {0, 0, 4, 4}, {0.5f, 0.5f}, 2.0f);
    auto sprite = [&](glm::vec3 pos, glm::vec4 color, int order) {
        auto* go = qe::GameObject::Create("Sprite");
        go->transform()->SetPosition(pos);
        auto* sr = go->AddComponent<qe::SpriteRenderer>();
        sr->sprite = white;
        sr->color = color;
        sr->sortingOrder = order;
    };
    sprite({0, 0, 0}, {1, 0, 0, 1}, 0);  // nearer, but lower order: drawn first
    sprite({0, 0, 1}, {0, 1, 0, 1}, 1);
    qe::Bitmap img = DrawFrame();
    // Green is opaque and drawn last, so it covers the red completely. It lies farther away, so
    // this also needs the red sprite not to have left a depth value that rejects it.
    EXPECT_TRUE(Near(At(img, 160, 90), kGreen));
}

TEST_F(RenderPictureTest, GhostShaderDrawsAtHalfOpacity) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    // A blue background makes opacity readable: half white over it raises red and green to 128
    // while blue stays at 255.
    cam->backgroundColor = {0, 0, 1, 1};
    auto white = qe::Sprite::Create(qe::Texture::White(), {0, 0, 4, 4}, {0.5f, 0.5f}, 2.0f);  // 2x2 units
    auto* plain = qe::GameObject::Create("Car");
    plain->transform()->SetPosition({-2, 0, 0});
    plain->AddComponent<qe::SpriteRenderer>()->sprite = white;
    auto* ghost = qe::GameObject::Create("Ghost");
    ghost->transform()->SetPosition({2, 0, 0});
    auto* gr = ghost->AddComponent<qe::SpriteRenderer>();
    gr->sprite = white;
    auto mat = qe::Material::Create("Sprites/Ghost");
    mat->SetFloat("_Alpha", 0.5f);
    // The other sprite keeps its default material, so the pair shows that the opacity belongs to
    // this material and not to sprites in general.
    gr->SetMaterial(mat);

    qe::Bitmap img = DrawFrame();
    int y = 90;
    int xPlain = static_cast<int>(cam->WorldToScreenPoint({-2, 0, 0}).x);
    int xGhost = static_cast<int>(cam->WorldToScreenPoint({2, 0, 0}).x);
    EXPECT_TRUE(Near(At(img, xPlain, y), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(img, xGhost, y), {128, 128, 255, 255}));
    // The sprites cover x -3 to -1 and 1 to 3, so the middle of the screen shows plain background.
    EXPECT_TRUE(Near(At(img, 160, y), {0, 0, 255, 255}));
}

TEST_F(RenderPictureTest, LitMeshFacingTheCameraIsLitByTheLight) {
    QX_REQUIRE_GRAPHICS();
    MakeCamera();
    render().ambientLight = {0.2f, 0.2f, 0.2f, 1};
    render().lightColor = {1, 1, 1, 1};
    render().lightDirection = {0, 0, 1};  // straight into the screen, head-on to the quad
    // The quad faces -z, directly against the light, so the light counts in full. Ambient 51 plus
    // 255 is more than a channel holds and ends at 255.
    MakeQuad("Lit", {0, 0, 0}, {2, 2}, qe::Material::Create("Lit/VertexColor"));
    qe::Bitmap img = DrawFrame();
    // Ambient alone would give 51; the light adds full strength.
    EXPECT_TRUE(Near(At(img, 160, 90), {255, 255, 255, 255}));
}

TEST_F(RenderPictureTest, RealShadowsFollowTheQualitySetting) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    render().ambientLight = {0.2f, 0.2f, 0.2f, 1};
    render().lightColor = {1, 1, 1, 1};
    render().lightDirection = glm::normalize(glm::vec3(1, 0, 1));  // 45 degrees to the right
    auto* receiver = MakeQuad("Wall", {0, 0, 2}, {12, 8}, qe::Material::Create("Lit/VertexColor"));
    // The post spans x -1 to 1, and the light moves one unit right for each unit of depth, so on
    // the wall 2 units behind it the shadow spans x 1 to 3. Seen from the camera the post hides
    // the wall up to x 1.2, which leaves x 2 in view.
    MakeQuad("Post", {0, 0, 0}, {2, 2}, Colored("Unlit/Color", {1, 0, 0, 1}));
    // The post's shadow falls 2 units to the right on the wall, beside the post as the camera sees it.
    int inShadow = static_cast<int>(cam->WorldToScreenPoint({2, 0, 2}).x);
    int inLight = static_cast<int>(cam->WorldToScreenPoint({-2, 0, 2}).x);
    // Lit is the ambient 0.2 * 255 = 51 plus 255 * cos 45 degrees = 180, together 231. In shadow
    // the ambient part alone remains.
    const glm::ivec4 lit{231, 231, 231, 255}, dark{51, 51, 51, 255};

    struct Case {
        qe::ShadowQuality quality;
        bool receives;
        glm::ivec4 expected;
    };
    for (Case c : {Case{qe::ShadowQuality::Disable, true, lit}, Case{qe::ShadowQuality::HardOnly, true, dark},
                   Case{qe::ShadowQuality::All, true, dark}, Case{qe::ShadowQuality::HardOnly, false, lit}}) {
        SCOPED_TRACE(testing::Message() << "quality " << static_cast<int>(c.quality) << ", receives " << c.receives);
        qe::QualitySettings::SetShadows(c.quality);
        // Both switches must allow the shadow: the last case has shadows on but a wall that
        // refuses them, and expects it fully lit.
        receiver->GetComponent<qe::MeshRenderer>()->receiveShadows = c.receives;
        qe::Bitmap img = DrawFrame();
        EXPECT_TRUE(Near(At(img, inShadow, 90), c.expected, 8));
        EXPECT_TRUE(Near(At(img, inLight, 90), lit, 8));
        // The post has an unlit material, so it must stay the same red under each setting.
        EXPECT_TRUE(Near(At(img, 160, 90), kRed));
    }
    // The quality is set through a static call and not on the scene, so it is turned off again
    // before another test draws.
    qe::QualitySettings::SetShadows(qe::ShadowQuality::Disable);
}

TEST_F(RenderPictureTest, ShadowMapIsKeptWhileNothingMovesAndRedrawnWhenACasterMoves) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    render().ambientLight = {0.2f, 0.2f, 0.2f, 1};
    render().lightColor = {1, 1, 1, 1};
    render().lightDirection = glm::normalize(glm::vec3(1, 0, 1));
    MakeQuad("Wall", {0, 0, 2}, {12, 8}, qe::Material::Create("Lit/VertexColor"));
    auto* post = MakeQuad("Post", {0, 0, 0}, {2, 2}, Colored("Unlit/Color", {1, 0, 0, 1}));
    const glm::ivec4 lit{231, 231, 231, 255}, dark{51, 51, 51, 255};
    // Projects a world point with the camera and reads the pixel there, so the checks below can
    // name places on the wall.
    auto at = [&](const qe::Bitmap& img, glm::vec3 world) {
        glm::vec3 p = cam->WorldToScreenPoint(world);
        return At(img, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    qe::QualitySettings::SetShadows(qe::ShadowQuality::HardOnly);
    DrawFrame();
    // The first frame has to draw the shadow map. Nothing moves before the second, which must
    // reuse that map and still show the shadow.
    qe::Bitmap still = DrawFrame();
    EXPECT_EQ(render().stats().shadowMapsKept, 1);
    EXPECT_TRUE(Near(at(still, {2, 0, 2}), dark, 8));

    // Moved up by 2: the shadow goes with it, from the old spot to the new one.
    post->transform()->SetPosition({0, 2, 0});
    // The post now spans y 1 to 3, and because the light has no vertical part its shadow does too.
    // A map kept from the last frame would leave the shadow at y -1 to 1.
    qe::Bitmap moved = DrawFrame();
    EXPECT_EQ(render().stats().shadowMapsKept, 0);
    // Height -0.8 was inside the old shadow and is below the new one.
    EXPECT_TRUE(Near(at(moved, {2, -0.8f, 2}), lit, 8));
    EXPECT_TRUE(Near(at(moved, {2, 2, 2}), dark, 8));
    qe::QualitySettings::SetShadows(qe::ShadowQuality::Disable);
}

// A backdrop behind an occluding ground is left out where the ground hides it
// and only there: the picture is the same as when it is drawn whole.
TEST_F(RenderPictureTest, BackdropIsCutOnlyWhereOccludersHideIt) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    // The backdrop: sixteen strips, so that bands draw parts of it.
    auto* backdrop = MakeQuad("Backdrop", {0, 0, 6}, {30, 16}, Colored("Unlit/VertexColor", {1, 1, 1, 1}));
    // A reference to the mesh the filter already holds: emptying and refilling it changes the
    // geometry in place, without assigning a new mesh to the object.
    auto& strips = *backdrop->GetComponent<qe::MeshFilter>()->mesh;
    strips = {};
    for (int i = 0; i < 16; ++i) {
        // Each strip is 30 / 16 = 1.875 units wide, so strip 8 starts exactly at x 0.
        float x0 = -15.0f + 30.0f * static_cast<float>(i) / 16, x1 = x0 + 30.0f / 16;
        // Index of the strip's first vertex, taken before its four are added. Strip 2 starts at 8
        // and gets the triangles 8, 9, 10 and 8, 10, 11.
        auto v = static_cast<uint32_t>(strips.vertices.size());
        strips.vertices.insert(strips.vertices.end(), {{x0, -8, 0}, {x0, 8, 0}, {x1, 8, 0}, {x1, -8, 0}});
        // Each strip its own colour, so a strip drawn in the wrong place shows.
        glm::vec4 c(static_cast<float>(i) / 15, 1, 1 - static_cast<float>(i) / 15, 1);
        strips.colors.insert(strips.colors.end(), {c, c, c, c});
        strips.uv.insert(strips.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        if (strips.subMeshes.empty()) strips.subMeshes.resize(1);
        strips.subMeshes[0].insert(strips.subMeshes[0].end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    // Must come after the last strip is in, since normals are worked out from the finished
    // vertices and triangles. It also changes the mesh's version, as MeshDataTest checks.
    strips.RecalculateNormals();
    auto* backdropRenderer = backdrop->GetComponent<qe::MeshRenderer>();

    // Grounds are red boxes whose top edge is the outline, solid down to the floor.
    std::vector<qe::GameObject*> grounds;
    // Takes world edges and centres a quad between them, while the occluder outline is given
    // relative to that centre. For x -20 to 20, top -1 and floor -9 the centre is (0, -5) with h =
    // 4: the outline at local 4 is world -1, and the floor at local -4 is world -9.
    auto ground = [&](float x0, float x1, float top, float floor, float z) {
        auto* go = MakeQuad("Ground", {(x0 + x1) * 0.5f, (top + floor) * 0.5f, z}, {x1 - x0, top - floor},
                            Colored("Unlit/Color", {1, 0, 0, 1}));
        auto* r = go->GetComponent<qe::MeshRenderer>();
        float h = (top - floor) * 0.5f, w = (x1 - x0) * 0.5f;
        r->occluderTop = {{-w, h, 0}, {0, h, 0}, {w, h, 0}};
        r->occluderFloor = -h;
        grounds.push_back(go);
    };
    // At z = 0 the view reaches 5.77 below the centre; the near one 4.6 units further.
    struct Case {
        const char* what;
        std::function<void()> build;
        glm::vec3 cameraTurn;
        bool cut;
    };
    // A floor at -9 is below the view's bottom edge, so the ground hides all that lies under its
    // top. With the floor at -4 the backdrop can show again beneath it, and nothing is to be cut.
    // A ground at z 8 is behind the backdrop at z 6 and hides nothing.
    const Case cases[] = {
        {"ground across the view", [&] { ground(-20, 20, -1, -9, 0); }, {0, 0, 0}, true},
        {"camera turned and tipped as the game's", [&] { ground(-20, 20, -1, -9, 0); }, {5, -11, 0}, true},
        {"floor above the view's bottom", [&] { ground(-20, 20, -1, -4, 0); }, {0, 0, 0}, false},
        {"ground behind the backdrop", [&] { ground(-20, 20, -1, -9, 8); }, {0, 0, 0}, false},
        {"ground short of the view's edges", [&] { ground(-3, 3, -1, -9, 0); }, {0, 0, 0}, true},
        {"a gap between two grounds", [&] { ground(-20, -1, -1, -9, 0); ground(1, 20, -1, -9, 0); }, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The grounds are created here and not when the table is made, so the scene holds those of
        // one case at a time.
        c.build();
        cam->transform()->SetEulerAngles(c.cameraTurn);
        // The frame drawn without clipping is the reference for this same scene and camera. The
        // comparison is exact, with no tolerance, as clipping may save work but not change a
        // single pixel.
        backdropRenderer->clippedByOccluders = false;
        qe::Bitmap whole = DrawFrame();
        backdropRenderer->clippedByOccluders = true;
        qe::Bitmap cut = DrawFrame();
        EXPECT_TRUE(whole.pixels() == cut.pixels());
        // The counter belongs to the last frame, the one with clipping on. The threshold is a
        // twentieth of the picture, 320 * 180 / 20 = 2880 pixels.
        if (c.cut) EXPECT_GT(render().stats().occludedPixels, kWidth * kHeight / 20);
        else EXPECT_EQ(render().stats().occludedPixels, 0);
        for (auto* go : grounds) qe::DestroyImmediate(go);
        // The pointers are dangling after the destruction, so the list is emptied before the next
        // case adds its own.
        grounds.clear();
    }
    // Through the gap the backdrop shows below the grounds' top.
    ground(-20, -1, -1, -9, 0);
    ground(1, 20, -1, -9, 0);
    cam->transform()->SetEulerAngles({0, 0, 0});
    // Clipping is still on from the loop. The sample at (0, -3, 0) is in the gap between x -1 and
    // 1 and below the grounds' top at -1, where a cut made too wide would leave the black
    // background.
    qe::Bitmap img = DrawFrame();
    glm::vec3 gap = cam->WorldToScreenPoint({0, -3, 0});
    EXPECT_FALSE(Near(At(img, static_cast<int>(gap.x), static_cast<int>(gap.y)), kRed));
    EXPECT_FALSE(Near(At(img, static_cast<int>(gap.x), static_cast<int>(gap.y)), kBlack));
}

TEST_F(RenderPictureTest, BlobShadowDarkensReceiversUnderItButNotIgnoredLayers) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    auto* ground = MakeQuad("Ground", {0, 0, 0}, {12, 8}, Colored("Unlit/Color", {1, 1, 1, 1}));
    auto* go = qe::GameObject::Create("Blob");
    go->transform()->SetPosition({0, 0, -5});  // looking along +z at the ground
    auto* p = go->AddComponent<qe::Projector>();
    p->orthographic = true;
    p->orthographicSize = 1.0f;
    p->farClipPlane = 100.0f;  // the blob fades toward the far plane: at 5 of 100 it is at 95 %
    p->material = qe::Material::Create("Projector/BlobShadow");
    p->material->SetColor({0, 0, 0, 0.8f});
    // Three units from the axis is well clear of a projector of size 1, so this pixel must keep
    // the ground's white.
    int outside = static_cast<int>(cam->WorldToScreenPoint({3, 0, 0}).x);

    qe::Bitmap img = DrawFrame();
    glm::ivec4 centre = At(img, 160, 90);
    // The opacity 0.8 fades to 0.8 * 0.95 = 0.76, which leaves 0.24 of the white, about 61.
    EXPECT_NEAR(centre.r, 255 * (1 - 0.8 * 0.95), 8);
    EXPECT_EQ(centre.r, centre.g);
    EXPECT_TRUE(Near(At(img, outside, 90), {255, 255, 255, 255}));

    ground->SetLayer(10);
    // The mask has one bit per layer, so bit 10 matches the layer just given to the ground.
    p->ignoreLayers = 1u << 10;
    img = DrawFrame();
    EXPECT_TRUE(Near(At(img, 160, 90), {255, 255, 255, 255}));
}

TEST_F(RenderPictureTest, SpritesSharingMaterialAndTextureDrawInOneCall) {
    QX_REQUIRE_GRAPHICS();
    MakeCamera();
    // Four texels at 20 per unit make a coin 0.2 units wide, equal to the spacing below, so the
    // row runs from x -4 to 3.8 and is in view as a whole.
    auto white = qe::Sprite::Create(qe::Texture::White(), {0, 0, 4, 4}, {0.5f, 0.5f}, 20.0f);
    for (int i = 0; i < 40; ++i) {
        auto* go = qe::GameObject::Create("Coin");
        go->transform()->SetPosition({-4.0f + 0.2f * static_cast<float>(i), 0, 0});
        go->AddComponent<qe::SpriteRenderer>()->sprite = white;
    }
    auto* away = qe::GameObject::Create("Behind the camera");
    away->transform()->SetPosition({0, 0, -20});
    away->AddComponent<qe::SpriteRenderer>()->sprite = white;
    DrawFrame();
    EXPECT_EQ(render().stats().drawCalls, 1);
    EXPECT_EQ(render().stats().renderersDrawn, 40);  // the one behind the camera is culled
}

TEST_F(RenderPictureTest, MissingOrBrokenShaderDrawsMagentaAndLogs) {
    QX_REQUIRE_GRAPHICS();
    struct Case {
        const char* what;
        std::shared_ptr<qe::Shader> shader;
        const char* logged;
    };
    // The capture has to exist before the case list, because building the list already calls Find
    // and FromSource, and either may log at once. Both cases share it, which works because each
    // expects a different text.
    qe::LogCapture log;
    std::vector<Case> cases = {
        {"missing", qe::Shader::Find("No/SuchShader"), "\"No/SuchShader\" not found"},
        {"broken", qe::Shader::FromSource("Test/Broken", "#ifdef VERTEX\nvoid main() { nonsense; }\n#endif\n"),
         "Test/Broken"},
    };
    MakeCamera();
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* go = MakeQuad("Quad", {0, 0, 0}, {2, 2}, std::make_shared<qe::Material>(c.shader));
        qe::Bitmap img = DrawFrame();
        // The material stays usable in both cases: drawing with it must give a visible magenta and
        // not skip the quad.
        EXPECT_TRUE(Near(At(img, 160, 90), {255, 0, 255, 255}));
        EXPECT_TRUE(log.Contains(qe::LogLevel::Error, c.logged));
        qe::DestroyImmediate(go);
    }
}

TEST_F(RenderPictureTest, TexturesShowTopRowOnTopAndChangedRowsUploadInPlace) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    qe::Bitmap img(4, 4, {0, 255, 0, 255});
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) img.SetPixel(x, y, {255, 0, 0, 255});  // top half red
    auto tex = std::make_shared<qe::Texture>(std::move(img));
    // Point filtering gives each texel its exact colour, so no mix of red and green can reach the
    // samples.
    tex->filterMode = qe::FilterMode::Point;
    auto* go = qe::GameObject::Create("Picture");
    go->AddComponent<qe::SpriteRenderer>()->sprite = qe::Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 1.0f);
    // The sprite is 4 units high, so heights 1 and -1 are the middles of its upper and lower
    // halves. Bitmap row 0 is the top one although screen y grows upward, so a flipped upload
    // would swap the colours.
    int top = static_cast<int>(cam->WorldToScreenPoint({0, 1, 0}).y);
    int bottom = static_cast<int>(cam->WorldToScreenPoint({0, -1, 0}).y);
    qe::Bitmap frame = DrawFrame();
    EXPECT_TRUE(Near(At(frame, 160, top), kRed));
    EXPECT_TRUE(Near(At(frame, 160, bottom), kGreen));

    for (int x = 0; x < 4; ++x) tex->image().SetPixel(x, 0, {0, 0, 255, 255});
    for (int x = 0; x < 4; ++x) tex->image().SetPixel(x, 1, {0, 0, 255, 255});
    // SetPixel has changed the picture in memory; this call hands on rows 0 and 1. Green must
    // remain in the lower half, which shows that the other rows are left intact.
    tex->ApplyRows(0, 2);
    frame = DrawFrame();
    EXPECT_TRUE(Near(At(frame, 160, top), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(frame, 160, bottom), kGreen));
}

TEST_F(RenderPictureTest, CameraDrawsIntoRenderTextureAndReadsBack) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    cam->backgroundColor = {0, 0, 1, 1};
    auto target = std::make_shared<qe::RenderTexture>(64, 32);
    cam->targetTexture = target;
    MakeQuad("Red", {0, 0, 0}, {2, 2}, Colored("Unlit/Color", {1, 0, 0, 1}));
    qe::Bitmap screen = DrawFrame();
    // Read after DrawFrame, since that is what makes the camera fill its target.
    qe::Bitmap img = target->ReadPixels();
    ASSERT_EQ(img.width(), 64);
    ASSERT_EQ(img.height(), 32);
    // The quad is just 5 to 6 pixels high in this 32-pixel picture, so the centre is red while the
    // corner at (2, 2) shows the camera's blue.
    EXPECT_TRUE(Near(At(img, 32, 16), kRed));
    EXPECT_TRUE(Near(At(img, 2, 2), {0, 0, 255, 255}));
    // The camera drew into its texture only.
    EXPECT_TRUE(Near(At(screen, 160, 90), kBlack));
}

TEST_F(RenderPictureTest, DisabledCameraRendersOnRequestIntoItsTextureForAPngPicture) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    cam->SetEnabled(false);  // not drawn by the frame, only when asked
    auto target = std::make_shared<qe::RenderTexture>(32, 32);
    cam->targetTexture = target;
    // Large enough to fill the whole view, so any drawing by this camera would show at the sampled
    // centre.
    MakeQuad("Red", {0, 0, 0}, {20, 20}, Colored("Unlit/Color", {1, 0, 0, 1}));
    qe::Bitmap screen = DrawFrame();
    EXPECT_TRUE(Near(At(screen, 160, 90), kBlack));
    // An explicit request draws at once even though the camera is disabled.
    cam->Render();
    // The trip through PNG bytes also covers that pixels read from the graphics card can be
    // encoded and decoded again.
    auto png = qe::Bitmap::DecodePng(target->ReadPixels().EncodePng());
    ASSERT_TRUE(png);
    EXPECT_TRUE(Near(At(*png, 16, 16), kRed));
}

TEST_F(RenderPictureTest, FadeCopyMixesPictureOverBackground) {
    QX_REQUIRE_GRAPHICS();
    auto picture = std::make_shared<qe::Texture>(qe::Bitmap(8, 8, {255, 0, 0, 255}));
    auto background = std::make_shared<qe::Texture>(qe::Bitmap(8, 8, {0, 0, 255, 255}));
    qe::RenderTexture target(16, 16);
    qe::Material fade("Hidden/FadeCopy");
    fade.SetTexture("_Background", background);
    fade.SetFloat("_Alpha", 0.25f);
    render().Blit(picture, &target, fade);
    qe::Bitmap img = target.ReadPixels();
    // A quarter of the picture's red is 64, and three quarters of the background's blue is 191.
    EXPECT_TRUE(Near(At(img, 8, 8), {64, 0, 191, 255}));
}

TEST_F(RenderPictureTest, OverlayQuadsAndTextDrawAboveTheSceneAndClip) {
    QX_REQUIRE_GRAPHICS();
    MakeCamera();
    MakeQuad("Scene", {0, 0, 0}, {20, 20}, Colored("Unlit/Color", {0, 1, 0, 1}));
    qe::DrawList list;
    qe::DrawQuad q;
    q.corners[0] = {10, 10};
    q.corners[1] = {10, 50};
    q.corners[2] = {50, 50};
    q.corners[3] = {50, 10};
    q.color = {1, 0, 0, 1};
    // A clip applies to the items after it. This one ends at x 30 while the quad runs from 10 to
    // 50, so x 20 is painted and x 40 shows the scene.
    list.items.emplace_back(qe::ClipRect{{0, 0}, {30, 180}});
    list.items.emplace_back(q);
    // An empty clip lifts the limit; the text starts at x 100 and would otherwise be cut away.
    list.items.emplace_back(qe::ClipRect{});
    qe::TextRun run;
    run.text = "HH";
    run.size = 40;
    run.color = {1, 1, 1, 1};
    run.rectMin = {100, 60};
    run.rectMax = {300, 170};
    list.items.emplace_back(run);
    // The queue gets the list's address, so the list has to live until the frame is drawn.
    qe::DrawListQueue::Submit(&list);
    qe::Bitmap img = DrawFrame();
    EXPECT_TRUE(Near(At(img, 20, 30), kRed));
    EXPECT_TRUE(Near(At(img, 40, 30), kGreen));  // clipped away
    // Some white text pixels inside the text box, none below it.
    int white = 0, outside = 0;
    // Scans the full height of the text's columns. The conditional picks which of the two counters
    // goes up, so white pixels above or below the box are counted as well.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 100; x < 300; ++x)
            if (Near(At(img, x, y), {255, 255, 255, 255}, 10)) ++(y >= 60 && y <= 170 ? white : outside);
    EXPECT_GT(white, 100);
    EXPECT_EQ(outside, 0);
    // Drawing empties the queue, so a list has to be submitted again for each frame that should
    // show it.
    EXPECT_TRUE(qe::DrawListQueue::submitted().empty());

    // Glyphs first needed on a later frame reach the atlas already on the GPU.
    int before = white;
    // The last item is the text run; the clips and the quad before it stay as they were.
    list.items.back() = [] {
        qe::TextRun r;
        r.text = "HHWWMM";
        r.size = 40;
        r.color = {1, 1, 1, 1};
        r.rectMin = {100, 60};
        r.rectMax = {300, 170};
        return r;
    }();
    qe::DrawListQueue::Submit(&list);
    img = DrawFrame();
    white = 0;
    for (int y = 60; y <= 170; ++y)
        for (int x = 100; x < 300; ++x)
            if (Near(At(img, x, y), {255, 255, 255, 255}, 10)) ++white;
    // If the new letters W and M were missing, the two H alone would give about the same count as
    // before, so more than double means that they arrived.
    EXPECT_GT(white, before * 2);
}

}  // namespace
