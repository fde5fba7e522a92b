// Text in the world: where its glyphs land, how it sorts with sprites, and
// its bounds with and without a text engine.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "support/RenderFixture.h"

namespace {

using qxtest::Near;

const glm::ivec4 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};
// A full block: one glyph that fills its box, so pixels inside it are certain.
const char* const kBlock = "\xE2\x96\x88";

class TextRendererTest : public qxtest::RenderFixture {
protected:
    qe::TextRenderer* MakeText(const std::string& text, glm::vec3 pos = {0, 0, 0}, float size = 2.0f) {
        auto* go = qe::GameObject::Create("Text");
        go->transform()->SetPosition(pos);
        auto* tr = go->AddComponent<qe::TextRenderer>();
        tr->text = text;
        tr->fontSize = size;
        tr->color = {1, 0, 0, 1};
        return tr;
    }
    // Screen x of a world point on the z = 0 plane.
    int ScreenX(float x) { return static_cast<int>(std::lround(camera_->WorldToScreenPoint({x, 0, 0}).x)); }
    // Leftmost and rightmost red pixel of a row, or {-1, -1}.
    static glm::ivec2 RedSpan(const qe::Bitmap& img, int y) {
        glm::ivec2 span{-1, -1};
        for (int x = 0; x < img.width(); ++x)
            if (Near(At(img, x, y), kRed, 40)) {
                if (span.x < 0) span.x = x;
                span.y = x;
            }
        return span;
    }
    qe::Camera* camera_ = nullptr;
};

TEST_F(TextRendererTest, GlyphsLandAroundTheOriginByAlignment) {
    QX_REQUIRE_GRAPHICS();
    camera_ = MakeCamera();
    auto* tr = MakeText(kBlock);
    struct Case {
        qe::TextAlign align;
        float inside, outside;  // world x that must be red, and black
    };
    const Case cases[] = {
        {qe::TextAlign::MiddleCenter, 0.0f, 2.0f},
        {qe::TextAlign::MiddleLeft, 0.6f, -0.4f},
        {qe::TextAlign::MiddleRight, -0.6f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        tr->alignment = c.align;
        qe::Bitmap img = DrawFrame();
        EXPECT_TRUE(Near(At(img, ScreenX(c.inside), 90), kRed));
        EXPECT_TRUE(Near(At(img, ScreenX(c.outside), 90), kBlack));
        EXPECT_TRUE(Near(At(img, 160, 160), kBlack));  // well above the line
    }
}

TEST_F(TextRendererTest, ChangingTheTextLaysItOutAgain) {
    QX_REQUIRE_GRAPHICS();
    camera_ = MakeCamera();
    auto* tr = MakeText(kBlock);
    tr->alignment = qe::TextAlign::MiddleLeft;
    glm::ivec2 one = RedSpan(DrawFrame(), 90);
    glm::vec3 mn1, mx1;
    ASSERT_TRUE(tr->WorldBounds(mn1, mx1));
    tr->text = std::string(kBlock) + kBlock + kBlock;
    glm::ivec2 three = RedSpan(DrawFrame(), 90);
    glm::vec3 mn3, mx3;
    ASSERT_TRUE(tr->WorldBounds(mn3, mx3));
    ASSERT_GE(one.x, 0);
    EXPECT_EQ(three.x, one.x);  // same left edge
    EXPECT_NEAR(three.y - three.x + 1, 3 * (one.y - one.x + 1), 3);
    // The bounds hold what is drawn, before and after.
    EXPECT_LE(ScreenX(mn1.x), one.x);
    EXPECT_GE(ScreenX(mx1.x), one.y);
    EXPECT_LE(ScreenX(mn3.x), three.x);
    EXPECT_GE(ScreenX(mx3.x), three.y);
    EXPECT_LT(ScreenX(mx1.x), three.y);
}

TEST_F(TextRendererTest, SortsWithSpritesByDepth) {
    QX_REQUIRE_GRAPHICS();
    camera_ = MakeCamera();
    MakeText(kBlock);
    auto* go = qe::GameObject::Create("Sprite");
    auto* sr = go->AddComponent<qe::SpriteRenderer>();
    sr->sprite = qe::Sprite::Create(qe::Texture::White(), {0, 0, 4, 4}, {0.5f, 0.5f}, 8.0f);  // half a unit square
    struct Case {
        const char* name;
        float z;
        glm::ivec4 seen;
    };
    for (const Case& c : {Case{"sprite in front hides the text", -1.0f, kWhite},
                          Case{"sprite behind is hidden by the text", 1.0f, kRed}}) {
        SCOPED_TRACE(c.name);
        go->transform()->SetPosition({0, 0, c.z});
        qe::Bitmap img = DrawFrame();
        EXPECT_TRUE(Near(At(img, 160, 90), c.seen));
    }
}

TEST_F(TextRendererTest, OutlineGoesRoundTheGlyphsInItsColour) {
    QX_REQUIRE_GRAPHICS();
    camera_ = MakeCamera();
    auto* tr = MakeText(kBlock);
    glm::ivec2 plain = RedSpan(DrawFrame(), 90);
    ASSERT_GE(plain.x, 0);
    EXPECT_TRUE(Near(At(DrawFrame(), plain.y + 2, 90), kBlack));
    tr->outlineWidth = 0.3f;  // about 4.7 pixels here
    tr->outlineColor = {0, 1, 0, 1};
    qe::Bitmap img = DrawFrame();
    glm::ivec2 outlined = RedSpan(img, 90);  // the text itself drawn over its outline
    EXPECT_NEAR(outlined.x, plain.x, 1);
    EXPECT_NEAR(outlined.y, plain.y, 1);
    EXPECT_TRUE(Near(At(img, plain.y + 2, 90), kGreen));
    EXPECT_TRUE(Near(At(img, plain.x - 2, 90), kGreen));
    EXPECT_TRUE(Near(At(img, plain.y + 10, 90), kBlack));
}

// A full atlas is emptied before the cameras draw, so world text is not left
// out for a frame when the UI filled the atlas the frame before.
TEST_F(TextRendererTest, DrawsInTheFrameAfterTheAtlasFilled) {
    QX_REQUIRE_GRAPHICS();
    camera_ = MakeCamera();
    qe::TextRun big;
    big.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    big.size = 300.0f;
    std::vector<qe::TextEngine::Quad> quads;
    render().text().BuildQuads(big, quads);
    ASSERT_TRUE(render().text().atlas().full());
    MakeText(kBlock);
    EXPECT_TRUE(Near(At(DrawFrame(), 160, 90), kRed));
}

// Bounds work with the text engine and, headless, without one.
TEST_F(TextRendererTest, BoundsGrowWithTheTextAndFollowTheObject) {
    for (bool engine : {true, false}) {
        SCOPED_TRACE(engine ? "measured" : "estimated");
        qe::TextMeasurer* saved = qe::TextMeasurer::current();
        if (!engine) qe::TextMeasurer::SetCurrent(nullptr);
        auto* tr = MakeText("1", {5, 2, 3}, 0.4f);
        glm::vec3 mn, mx;
        ASSERT_TRUE(tr->WorldBounds(mn, mx));
        EXPECT_NEAR((mn.x + mx.x) * 0.5f, 5.0f, 0.05f);
        EXPECT_NEAR((mn.y + mx.y) * 0.5f, 2.0f, 0.05f);
        EXPECT_NEAR(mn.z, 3.0f, 1e-4f);
        float w1 = mx.x - mn.x, h1 = mx.y - mn.y;
        tr->text = "1000";
        ASSERT_TRUE(tr->WorldBounds(mn, mx));
        EXPECT_GT(mx.x - mn.x, w1 + 2 * 0.4f * 0.4f);  // three more digits, each at least 0.4 em
        EXPECT_NEAR(mx.y - mn.y, h1, 1e-4f);
        tr->text = "1000\n1000";
        ASSERT_TRUE(tr->WorldBounds(mn, mx));
        EXPECT_GT(mx.y - mn.y, h1 + 0.4f);
        tr->fontSize = 0.8f;
        glm::vec3 mn2, mx2;
        ASSERT_TRUE(tr->WorldBounds(mn2, mx2));
        EXPECT_NEAR(mx2.x - mn2.x, 2 * (mx.x - mn.x), 1e-3f);
        qe::TextMeasurer::SetCurrent(saved);
    }
}

TEST_F(TextRendererTest, BadSettingsDrawNothingOrFallBack) {
    auto* tr = MakeText("300m", {0, 0, 0}, 0.4f);
    glm::vec3 mn, mx;
    for (float size : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        tr->fontSize = size;
        EXPECT_FALSE(tr->WorldBounds(mn, mx)) << size;
    }
    tr->fontSize = 0.4f;
    tr->text.clear();
    EXPECT_FALSE(tr->WorldBounds(mn, mx));
    // An unknown alignment is centred; broken UTF-8 and an unknown font still measure.
    tr->text = "300m";
    ASSERT_TRUE(tr->WorldBounds(mn, mx));
    tr->alignment = static_cast<qe::TextAlign>(42);
    glm::vec3 amn, amx;
    ASSERT_TRUE(tr->WorldBounds(amn, amx));
    EXPECT_EQ(amn, mn);
    EXPECT_EQ(amx, mx);
    tr->text = "\xFF\xC3 m\xE2\x96";
    tr->font = "NoSuchFont";
    EXPECT_TRUE(tr->WorldBounds(mn, mx));
    if (hasGraphics()) {
        qe::Camera* cam = MakeCamera();
        cam->transform()->SetPosition({0, 0, -3});
        DrawFrame();  // nothing to check but that it draws
    }
}

}  // namespace
