#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "support/RenderFixture.h"

namespace {

class TextureMemoryTest : public qxtest::RenderFixture {};

// A content picture keeps no CPU copy once it is on the GPU, still draws, and
// gives its pixels again from its file when asked.
TEST_F(TextureMemoryTest, ContentPictureLetsItsCpuCopyGoAfterUpload) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    auto tex = qe::Texture::Load("Textures/coin_gold");
    ASSERT_NE(tex, qe::Texture::Magenta());
    const qe::Bitmap original = tex->image();
    const int w = tex->width(), h = tex->height();
    tex->filterMode = qe::FilterMode::Point;
    auto* go = qe::GameObject::Create("Coin");
    go->AddComponent<qe::SpriteRenderer>()->sprite =
        qe::Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f}, static_cast<float>(w) / 4);
    glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    qe::Bitmap frame = DrawFrame();
    EXPECT_FALSE(tex->hasCpuCopy());
    EXPECT_EQ(tex->width(), w);
    EXPECT_EQ(tex->height(), h);
    glm::ivec4 c(original.GetPixel(w / 2, h / 2));
    c.a = 255;
    EXPECT_TRUE(qxtest::Near(At(frame, static_cast<int>(centre.x), static_cast<int>(centre.y)), c, 12));
    EXPECT_EQ(tex->image().pixels(), original.pixels());
    // A picture made at run time is the only copy there is: it stays.
    auto made = std::make_shared<qe::Texture>(qe::Bitmap(4, 4, {0, 0, 255, 255}));
    go->GetComponent<qe::SpriteRenderer>()->sprite = qe::Sprite::Create(made, {0, 0, 4, 4}, {0.5f, 0.5f}, 1.0f);
    DrawFrame();
    EXPECT_TRUE(made->hasCpuCopy());
    // Unless code can paint it again: then it goes too, and comes back painted
    // (or in the fallback colour when the painter no longer paints that size).
    for (int side : {4, 8}) {
        int paints = 0;
        auto painted = std::make_shared<qe::Texture>(qe::Bitmap(4, 4, {0, 0, 255, 255}));
        painted->filterMode = qe::FilterMode::Point;
        painted->RepaintWith([&paints, side] {
            ++paints;
            return qe::Bitmap(side, side, {0, 0, 255, 255});
        });
        go->GetComponent<qe::SpriteRenderer>()->sprite = qe::Sprite::Create(painted, {0, 0, 4, 4}, {0.5f, 0.5f}, 1.0f);
        frame = DrawFrame();
        EXPECT_FALSE(painted->hasCpuCopy());
        EXPECT_EQ(paints, 0);
        EXPECT_TRUE(qxtest::Near(At(frame, static_cast<int>(centre.x), static_cast<int>(centre.y)), {0, 0, 255, 255}));
        EXPECT_EQ(painted->image().width(), 4);
        EXPECT_EQ(painted->image().GetPixel(1, 1), side == 4 ? glm::u8vec4(0, 0, 255, 255) : glm::u8vec4(255, 0, 255, 255));
        EXPECT_EQ(paints, 1);
    }
}

// An alpha mask samples as white with its one channel as alpha; its written
// rectangles leave the CPU with the upload.
TEST_F(TextureMemoryTest, AlphaMaskDrawsWhiteCoverageAndKeepsNothingOnTheCpu) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    cam->backgroundColor = {1, 0, 0, 1};
    auto mask = qe::Texture::AlphaMask(4, 4, "mask");
    mask->filterMode = qe::FilterMode::Point;
    const uint8_t top[8] = {255, 255, 255, 255, 255, 255, 255, 255};  // the top two rows opaque
    mask->WriteMask(0, 0, 4, 2, top, 4);
    EXPECT_TRUE(mask->hasCpuCopy());
    auto* go = qe::GameObject::Create("Mask");
    go->AddComponent<qe::SpriteRenderer>()->sprite = qe::Sprite::Create(mask, {0, 0, 4, 4}, {0.5f, 0.5f}, 1.0f);
    int upper = static_cast<int>(cam->WorldToScreenPoint({0, 1, 0}).y);
    int lower = static_cast<int>(cam->WorldToScreenPoint({0, -1, 0}).y);
    qe::Bitmap frame = DrawFrame();
    EXPECT_FALSE(mask->hasCpuCopy());
    EXPECT_TRUE(qxtest::Near(At(frame, 160, upper), {255, 255, 255, 255}));
    EXPECT_TRUE(qxtest::Near(At(frame, 160, lower), {255, 0, 0, 255}));
    // Cleared: all transparent again.
    mask->ClearMask();
    frame = DrawFrame();
    EXPECT_TRUE(qxtest::Near(At(frame, 160, upper), {255, 0, 0, 255}));
}

}  // namespace
