/*
 * Checks by drawn pixels that two components change how a picture looks and that switching them
 * off restores it. One swaps the material of listed UI images; the other blends a camera's
 * finished picture toward its background colour, alone, chained, and on a camera that fills part
 * of its target. Both are set up in code, a frame is drawn, and single pixels are compared with
 * expected colours. A last test draws nothing: it creates both components by name and feeds them
 * JSON fields.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/props/AlphaEffect.h"
#include "game/props/ImageMaterial.h"
#include "support/RenderFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using qxtest::Near;

const glm::ivec4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

class ImageEffectsTest : public qxtest::RenderFixture {
protected:
    // A 40x40 red image with its lower-left corner at (x, 20) on a screen-sized canvas.
    qe::Image* MakeImage(qe::Canvas* canvas, const std::string& name, float x) {
        // With anchors and pivot at zero, the position is the image's lower-left corner, so its
        // centre lies at (x + 20, 40).
        auto* r = qxtest::MakeRect(canvas, name, {0, 0}, {0, 0}, {0, 0}, {x, 20}, {40, 40});
        auto* image = r->gameObject()->AddComponent<qe::Image>();
        image->color = {1, 0, 0, 1};
        return image;
    }
};

TEST_F(ImageEffectsTest, ImageMaterialSwapsTheListedImagesMaterialAndBack) {
    QX_REQUIRE_GRAPHICS();
    MakeCamera();
    auto* canvas = qxtest::MakeCanvas("Canvas", {kWidth, kHeight});
    // Three neighbours in one batch; only the middle one is listed, so the
    // batch must break before it and resume the default after it.
    qe::Image* left = MakeImage(canvas, "Left", 20);
    qe::Image* middle = MakeImage(canvas, "Middle", 80);
    qe::Image* right = MakeImage(canvas, "Right", 140);
    auto* restyle = qe::GameObject::Create("Restyle")->AddComponent<qx::ImageMaterial>();
    restyle->SetMaterial(Colored("Unlit/Color", {0, 1, 0, 1}));
    restyle->SetImages({middle});

    restyle->SetApplied(true);
    // Pixels are sampled at the image centres: 20 + 20 = 40, 80 + 20 = 100 and 140 + 20 = 160.
    qe::Bitmap on = DrawFrame();
    EXPECT_TRUE(Near(At(on, 40, 40), kRed));
    EXPECT_TRUE(Near(At(on, 100, 40), kGreen));
    EXPECT_TRUE(Near(At(on, 160, 40), kRed));
    EXPECT_EQ(middle->material, restyle->material());
    EXPECT_EQ(left->material, nullptr);
    EXPECT_EQ(right->material, nullptr);

    restyle->SetApplied(false);
    qe::Bitmap off = DrawFrame();
    // A null material stands for the default, so the image's own red comes back.
    EXPECT_TRUE(Near(At(off, 100, 40), kRed));
    EXPECT_EQ(middle->material, nullptr);
}

TEST_F(ImageEffectsTest, AlphaEffectBlendsTheCameraPictureTowardItsBackground) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    cam->backgroundColor = {0, 0, 1, 1};
    // The quad covers the left half of the view only; the right half is background.
    MakeQuad("Red", {-5, 0, 0}, {10, 20}, Colored("Unlit/Color", {1, 0, 0, 1}));
    // The counter is compared with its value at this point, since earlier drawing may already have
    // raised it.
    int before = qe::PostProcess::picturesMade();
    qe::Bitmap plain = DrawFrame();
    EXPECT_TRUE(Near(At(plain, 80, 90), kRed));
    EXPECT_FALSE(qe::PostProcess::HasEffects(cam));
    EXPECT_EQ(qe::PostProcess::picturesMade(), before) << "a camera without effects drew off-screen";

    auto* fade = cam->gameObject()->AddComponent<qx::AlphaEffect>();
    fade->alpha = 0.5f;
    qe::Bitmap half = DrawFrame();
    // At alpha 0.5, red (255, 0, 0) over blue (0, 0, 255) gives about (128, 0, 128). The sample at
    // x 240 is plain background, where blending changes nothing.
    EXPECT_TRUE(Near(At(half, 80, 90), {128, 0, 128, 255}));
    EXPECT_TRUE(Near(At(half, 240, 90), kBlue));
    // At alpha 0 nothing of the quad is left, just the background colour.
    fade->alpha = 0.0f;
    EXPECT_TRUE(Near(At(DrawFrame(), 80, 90), kBlue));
    EXPECT_EQ(qe::PostProcess::picturesMade(), before + 1) << "the picture is made once and kept";

    // Disabling the component must also take it off the camera, not merely make it draw unchanged.
    fade->SetEnabled(false);
    qe::Bitmap after = DrawFrame();
    EXPECT_TRUE(Near(At(after, 80, 90), kRed));
    EXPECT_FALSE(qe::PostProcess::HasEffects(cam));
}

TEST_F(ImageEffectsTest, ChainedEffectsOnAPartialCameraKeepTheRestOfTheTarget) {
    QX_REQUIRE_GRAPHICS();
    qe::Camera* cam = MakeCamera();
    cam->backgroundColor = {0, 0, 1, 1};
    // The camera covers the left 32 of the target's 64 pixels, so x 16 lies inside its rectangle
    // and x 48 outside.
    cam->rect = {0, 0, 0.5f, 1};
    auto target = std::make_shared<qe::RenderTexture>(64, 32);
    // Something already in the target beside the camera's rectangle.
    qe::Material green("Hidden/BlendToBackground");
    green.SetColor("_Background", {0, 1, 0, 1});
    // Alpha 0 leaves nothing but the background colour, so the blit fills the whole target with
    // green. It has to come before the camera renders into the same target.
    green.SetFloat("_Alpha", 0.0f);
    render().Blit(nullptr, target.get(), green);
    cam->targetTexture = target;
    MakeQuad("Red", {0, 0, 0}, {40, 40}, Colored("Unlit/Color", {1, 0, 0, 1}));
    // Two halvings: a quarter of the picture over three quarters background.
    for (int i = 0; i < 2; ++i) cam->gameObject()->AddComponent<qx::AlphaEffect>()->alpha = 0.5f;
    cam->Render();
    qe::Bitmap img = target->ReadPixels();
    // Over the two passes red goes 255, 128, 64 and blue 0, 128, 191. Green at x 48 shows that the
    // chain wrote its result back into the camera's rectangle and not over the rest.
    EXPECT_TRUE(Near(At(img, 16, 16), {64, 0, 191, 255}));
    EXPECT_TRUE(Near(At(img, 48, 16), kGreen));
}

TEST(ImageEffectsContentTest, BothArePlaceableFromContent) {
    auto fade = qe::ComponentRegistry::Create("AlphaEffect");
    // The cast proves that the name yields the right type. A failure stops the test here, since
    // the static cast below relies on it.
    ASSERT_TRUE(dynamic_cast<qx::AlphaEffect*>(fade.get()));
    nlohmann::json doc = {{"alpha", 0.25}, {"shader", "Hidden/BlendToBackground"}};
    qe::JsonFieldReader reader(doc, "doc");
    fade->Fields(reader);
    EXPECT_EQ(reader.errors(), 0);
    EXPECT_FLOAT_EQ(static_cast<qx::AlphaEffect*>(fade.get())->alpha, 0.25f);

    auto restyle = qe::ComponentRegistry::Create("ImageMaterial");
    ASSERT_TRUE(dynamic_cast<qx::ImageMaterial*>(restyle.get()));
    nlohmann::json doc2 = {{"material", "Unlit/Color"}, {"images", nlohmann::json::array()}};
    qe::JsonFieldReader reader2(doc2, "doc");
    restyle->Fields(reader2);
    EXPECT_EQ(reader2.errors(), 0);
    auto* m = static_cast<qx::ImageMaterial*>(restyle.get())->material().get();
    // The material given in JSON has to exist once the fields are read. The assert keeps a null
    // from being dereferenced in the name check.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader()->name(), "Unlit/Color");
}

}  // namespace
