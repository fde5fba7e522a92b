// A sprite cut into strips that hug its outline: every visible texel is still
// drawn, the opaque core never samples a see-through texel, the empty space
// is left out, and the picture on screen is the sprite's.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteStrips.h"
#include "support/RenderFixture.h"

namespace {

using qxtest::Near;

// Hills: solid up to a wavy outline with a two-texel soft edge, empty above,
// a lighter band under the outline so that the core's colour is not flat.
qe::Bitmap Hills(int w, int h) {
    qe::Bitmap img(w, h);
    for (int x = 0; x < w; ++x) {
        float top = static_cast<float>(h) * (0.45f + 0.25f * std::sin(static_cast<float>(x) * 0.11f));
        for (int y = 0; y < h; ++y) {  // y from the bottom
            float above = static_cast<float>(y) - top;
            auto a = static_cast<uint8_t>(above < 0 ? 255 : above < 2 ? std::max(0.0f, 255 - 110 * (above + 0.5f)) : 0);
            glm::u8vec4 c = above > -6 ? glm::u8vec4{200, 230, 200, a} : glm::u8vec4{40, 120, 60, a};
            img.SetPixel(x, h - 1 - y, c);
        }
    }
    return img;
}

// Which sub-mesh covers the texel-space point (x, y); -1 for none.
int Covering(const qe::MeshData& m, const qe::Sprite& s, glm::vec2 p) {
    const glm::vec2 size = s.size(), lo = -s.pivot * size, texels(s.rect.z, s.rect.w);
    for (size_t sub = 0; sub < m.subMeshes.size(); ++sub)
        for (size_t i = 0; i + 5 < m.subMeshes[sub].size(); i += 6) {
            // Quads: bottom-left, top-left, top-right, bottom-right.
            glm::vec2 c[4];
            for (int k = 0; k < 4; ++k) {
                glm::vec3 v = m.vertices[m.subMeshes[sub][i + (k == 3 ? 5 : static_cast<size_t>(k))]];
                c[k] = (glm::vec2(v) - lo) / size * texels;
            }
            if (p.x < c[0].x || p.x > c[2].x) continue;
            float t = (p.x - c[0].x) / (c[2].x - c[0].x);
            float bottom = c[0].y + (c[3].y - c[0].y) * t, top = c[1].y + (c[2].y - c[1].y) * t;
            if (p.y >= bottom && p.y <= top) return static_cast<int>(sub);
        }
    return -1;
}

TEST(SpriteStripsTest, CoversEveryVisibleTexelAndKeepsTheCoreSolid) {
    const int w = 96, h = 48;
    auto texture = std::make_shared<qe::Texture>(Hills(w, h));
    auto sprite = qe::Sprite::Create(texture, {0, 0, w, h}, {0.5f, 0.5f}, 10.0f);
    auto mesh = qe::SpriteStrips::Build(*sprite, 12);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->subMeshes.size(), 2u);
    auto alpha = [&](int x, int y) {  // y from the bottom, clamped like the sampler
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return texture->image().GetPixel(x, h - 1 - y).a;
    };
    int drawn = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sub = Covering(*mesh, *sprite, {x + 0.5f, y + 0.5f});
            if (sub >= 0) ++drawn;
            if (alpha(x, y) > 0) {
                EXPECT_GE(sub, 0) << "visible texel " << x << "," << y << " is not drawn";
            }
            if (sub != 0) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    EXPECT_EQ(alpha(x + dx, y + dy), 255) << "the core at " << x << "," << y << " reads a see-through texel";
                }
        }
    // The core's outline, as an occluder hiding what is behind: all under it is core.
    std::vector<glm::vec3> outline;
    float bottom = 1;
    ASSERT_TRUE(qe::SpriteStrips::CoreOutline(*mesh, outline, bottom));
    const glm::vec2 size = sprite->size(), lo = -sprite->pivot * size, texels(w, h);
    EXPECT_FLOAT_EQ(bottom, lo.y);
    EXPECT_NEAR(outline.front().x, lo.x, 1e-4f);
    EXPECT_NEAR(outline.back().x, lo.x + size.x, 1e-4f);
    for (int x = 0; x < w; ++x) {
        const float px = lo.x + (static_cast<float>(x) + 0.5f) / texels.x * size.x;
        float line = -1e30f;
        for (size_t i = 0; i + 1 < outline.size(); ++i)
            if (outline[i].x <= px && px <= outline[i + 1].x && outline[i + 1].x > outline[i].x)
                line = outline[i].y + (outline[i + 1].y - outline[i].y) * (px - outline[i].x) / (outline[i + 1].x - outline[i].x);
        const float lineTexels = (line - lo.y) / size.y * texels.y;
        for (int y = 0; static_cast<float>(y) + 0.5f < lineTexels; ++y)
            EXPECT_EQ(Covering(*mesh, *sprite, {x + 0.5f, y + 0.5f}), 0) << "under the outline at " << x << "," << y;
    }
    // The empty sky above the outline is mostly left out.
    int visible = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) visible += alpha(x, y) > 0;
    EXPECT_LT(drawn, visible + (w * h - visible) / 3);
}

TEST(SpriteStripsTest, NothingToBuildFromAnEmptyOrUnreadablePicture) {
    auto empty = qe::Sprite::Create(std::make_shared<qe::Texture>(qe::Bitmap(16, 16)), {0, 0, 16, 16});
    EXPECT_FALSE(qe::SpriteStrips::Build(*empty));
    // A rect reaching past the picture.
    auto outside = qe::Sprite::Create(std::make_shared<qe::Texture>(Hills(16, 16)), {8, 0, 16, 16});
    EXPECT_FALSE(qe::SpriteStrips::Build(*outside));
}

class SpriteStripsPictureTest : public qxtest::RenderFixture {};

TEST_F(SpriteStripsPictureTest, StripsDrawTheSamePictureAsTheSprite) {
    QX_REQUIRE_GRAPHICS();
    MakeCamera();
    auto texture = std::make_shared<qe::Texture>(Hills(128, 64));
    auto sprite = qe::Sprite::Create(texture, {0, 0, 128, 64}, {0.5f, 0.5f}, 10.0f);
    // A red square behind: the soft edge blends over it, the core hides it.
    MakeQuad("Behind", {0, 0, 5}, {40, 20}, Colored("Unlit/Color", {1, 0, 0, 1}));

    auto* go = qe::GameObject::Create("Hills");
    auto* sr = go->AddComponent<qe::SpriteRenderer>();
    sr->sprite = sprite;
    sr->castShadows = false;
    qe::Bitmap asSprite = DrawFrame();
    go->SetActive(false);

    auto* strips = qe::GameObject::Create("Strips");
    strips->AddComponent<qe::MeshFilter>()->mesh = qe::SpriteStrips::Build(*sprite);
    auto* mr = strips->AddComponent<qe::MeshRenderer>();
    mr->materials = {qe::Material::Create("Unlit/Texture"), qe::Material::Create("Unlit/Transparent")};
    for (auto& m : mr->materials) m->SetTexture("_MainTex", texture);
    mr->castShadows = mr->receiveShadows = false;
    qe::Bitmap asStrips = DrawFrame();

    int differ = 0, worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            glm::ivec4 a = At(asSprite, x, y), b = At(asStrips, x, y);
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            differ += d > 2;
        }
    EXPECT_LE(worst, 3);
    EXPECT_EQ(differ, 0);
    // Something of both colours shows: the hills and the red above their outline.
    EXPECT_TRUE(Near(At(asStrips, 160, 50), {40, 120, 60, 255}));
    EXPECT_TRUE(Near(At(asStrips, 160, 170), {255, 0, 0, 255}));
}

}  // namespace
