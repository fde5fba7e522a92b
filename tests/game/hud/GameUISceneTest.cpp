/*
 * Loads the GameUI scene, writes run data straight into the HUD script's fields and judges the
 * result by drawn pixels, texts and rectangles. Each test advances a few frames after loading
 * before it looks up the HUD, then sets state, advances again so the HUD can react, and draws. The
 * picture tests also create a tagged main camera and a coloured quad as the driver, because the
 * scene is loaded without a level. Tests are skipped where there is no graphics context.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Level.h"
#include "game/hud/HudText.h"
#include "game/hud/UIScript.h"
#include "engine/platform/AdvertService.h"
#include "game/monetization/MonetizationManager.h"
#include "support/HudAdverts.h"
#include "support/HudRenderFixture.h"

namespace qxtest {
namespace {

// Looks only at root objects, in every loaded scene, and returns the first HUD script found, or
// null when there is none. Callers assert on the result before using it.
qx::UIScript* FindHud() {
    for (int i = 0; i < qe::SceneManager::sceneCount(); ++i)
        for (qe::GameObject* root : qe::SceneManager::GetSceneAt(i)->GetRootGameObjects())
            if (auto* ui = root->GetComponent<qx::UIScript>()) return ui;
    return nullptr;
}

// The colour tests use wide bands, so shading and smoothing do not matter: (200, 60, 50) counts as
// red, while white fails on its green and blue.
bool Reddish(glm::ivec4 c) { return c.r > 150 && c.g < 110 && c.b < 110; }
bool Greenish(glm::ivec4 c) { return c.g > 130 && c.r < 120 && c.b < 120; }
// The gap between red and blue keeps white and grey out: (250, 200, 60) has a gap of 190 and
// passes, (255, 255, 255) has none.
bool Goldish(glm::ivec4 c) { return c.r > 200 && c.g > 150 && c.r - c.b > 80; }

class GameUISceneTest : public HudRenderFixture {};

TEST_F(GameUISceneTest, DrawsTheRunningHudAndTheEndOfRunScreen) {
    if (!hasGraphics()) GTEST_SKIP() << "No OpenGL ES context (" << graphicsError() << ")";
    qe::SceneManager::LoadScene("GameUI");
    Advance(2);
    qx::UIScript* ui = FindHud();
    ASSERT_NE(ui, nullptr);

    auto level = std::make_shared<qx::Level>();
    level->identifier = "forest03";
    level->label = "Pine Ridge";
    level->length = 812;
    level->targetTime = 95;
    level->coins = 1500;
    ui->level = level;
    ui->PrepareStars(qx::PlayerState::Score(0.8f, true, 812, 101.2f, true, false, false));
    ui->meters = 523;
    ui->progress = 0.64f;
    ui->bestProgress = 0.8f;
    ui->ghostProgress = 0.7f;
    ui->coins = 1250;
    ui->time = 42.37f;
    // Ten segments at 0.25 make 2.5, and the started third segment is lit as well.
    ui->fuel = 0.25f;
    ui->fuelLow = true;
    qx::GhostMetadata best;
    best.personalBest = true;
    // Half the progress is what fills the cup's bowl halfway in the pixel checks below.
    best.progress = 0.5f;
    best.distance = 406;
    best.time = 48.2f;
    ui->ShowVersusPanel(best);
    Advance(30);
    qe::Bitmap running = DrawFrame();
    Save(running, "gameui-running");
    ASSERT_FALSE(running.empty());
    EXPECT_TRUE(Reddish(At(running, 110, 600))) << "brake pedal, bottom left";
    EXPECT_TRUE(Greenish(At(running, 1165, 600))) << "gas pedal, bottom right";
    // A quarter of the fuel lights 3 of the 10 segments, all in the alarm red.
    EXPECT_TRUE(Reddish(At(running, 99, 53)));
    EXPECT_FALSE(Reddish(At(running, 224, 53))) << "segment 6 is dark";
    // The personal-best cup: stem and base gold, the bowl filled halfway.
    EXPECT_TRUE(Goldish(At(running, 480, 118))) << "lower half of the bowl";
    // Rows count down from the top, so 100 lies above 118 in the same column. The two samples sit
    // on either side of the fill line.
    EXPECT_FALSE(Goldish(At(running, 480, 100))) << "upper half of the bowl";

    // Out of fuel: the refuel prompt covers the middle of the screen.
    ui->outOfFuel = true;
    ui->fuel = 0;
    Advance(2);
    qe::Bitmap prompt = DrawFrame();
    Save(prompt, "gameui-outoffuel");
    EXPECT_TRUE(Reddish(At(prompt, 636, 232))) << "the prompt's fuel can";
    // The prompt is withdrawn before pausing, as it would otherwise still be asked for while the
    // pause screen is drawn.
    ui->outOfFuel = false;
    ui->Pause();
    // Drawn without advancing a frame, so pausing has to show its screen at once.
    qe::Bitmap paused = DrawFrame();
    Save(paused, "gameui-paused");
    EXPECT_TRUE(Greenish(At(paused, 560, 321))) << "the resume button";
    ui->Resume();

    // The run's outcome is set before the end is announced, so the end screen is built from a
    // completed run.
    ui->completed = true;
    ui->finished = true;
    ui->GameDidEnd(qx::PlayerState::Score(1, true, 812, 88.5f, true, true, false),
                   qx::PlayerState::Score::Improvement::Time);
    // 120 frames of 0.02 give the end screen 2.4 seconds to come to rest before its stars are
    // sampled.
    Advance(120, 0.02f);
    qe::Bitmap end = DrawFrame();
    Save(end, "gameui-gameover");
    // Stars 1 and 2 are earned and filled; star 3 is not.
    EXPECT_TRUE(Goldish(At(end, 700, 130))) << "star 1";
    EXPECT_TRUE(Goldish(At(end, 850, 165))) << "star 2";
    EXPECT_FALSE(Goldish(At(end, 1000, 130))) << "star 3";
}

TEST_F(GameUISceneTest, PicturesTheDriverAndSharesIt) {
    if (!hasGraphics()) GTEST_SKIP() << "No OpenGL ES context (" << graphicsError() << ")";
    qe::SceneManager::LoadScene("GameUI");
    Advance(2);
    qx::UIScript* ui = FindHud();
    ASSERT_NE(ui, nullptr);
    auto* main = qe::GameObject::Create("Main Camera");
    // The tag marks this as the level's camera; the picture's background is expected to come from
    // it.
    main->tag = "MainCamera";
    main->transform()->SetPosition({0, 0, -20});
    auto* mainCamera = main->AddComponent<qe::Camera>();
    mainCamera->backgroundColor = {0.1f, 0.2f, 0.9f, 1};
    // A red driver away from the origin: the picture camera has to find it.
    auto* driver = qe::GameObject::Create("Driver");
    driver->transform()->SetPosition({30, 4, 0});
    auto& mesh = *driver->AddComponent<qe::MeshFilter>()->mesh;
    mesh.vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    mesh.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Two triangles cover the quad and share the diagonal from corner 0 to corner 2.
    mesh.subMeshes = {{0, 1, 2, 0, 2, 3}};
    mesh.RecalculateNormals();
    // An unlit shader shows the plain colour, so the check does not depend on lights in the scene.
    auto material = qe::Material::Create("Unlit/Color");
    material->SetColor({1, 0, 0, 1});
    driver->AddComponent<qe::MeshRenderer>()->materials = {material};
    ui->meters = 321;
    ui->time = 33.456f;
    ui->TakePicture(driver);
    Advance(2);
    ASSERT_TRUE(ui->pictureTexture);
    // A reference into the texture's image, not a copy; it is read again after sharing, so the
    // texture has to stay in place until then.
    const qe::Bitmap& picture = ui->pictureTexture->image();
    ASSERT_FALSE(picture.empty());
    glm::ivec4 centre(picture.GetPixel(picture.width() / 2, picture.height() / 2));
    glm::ivec4 corner(picture.GetPixel(2, 2));
    EXPECT_TRUE(Reddish(centre)) << "the driver is in the middle";
    // The camera's blue of 0.9 is about 229 of 255, well above the limit, while the red driver has
    // none.
    EXPECT_GT(corner.b, 150) << "the level camera's background";
    EXPECT_EQ(ui->pictureDistance->text, qx::HudText::Distance(321));
    // The time is cut to two decimals, not rounded: 33.456 would round to 33.46.
    EXPECT_EQ(ui->pictureTime->text, "33.45");
    // The picture camera is needed only for the capture and must not go on rendering afterwards.
    EXPECT_FALSE(ui->pictureCamera->enabled());

    ui->SharePicture();
    // Read back straight after the call, so the file has to be complete when sharing returns.
    auto shared = qe::Bitmap::LoadFile(cacheDir() / "Quarrix.png");
    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(shared->width(), picture.width());
    EXPECT_TRUE(Reddish(glm::ivec4(shared->GetPixel(shared->width() / 2, shared->height() / 2))));
}

// Texts of the end screen and the fuel warnings keep clear of each other.
TEST_F(GameUISceneTest, LabelsKeepClearOfEachOther) {
    if (!hasGraphics()) GTEST_SKIP() << "No OpenGL ES context (" << graphicsError() << ")";
    // The service is installed before the monetization manager starts and before the scene loads,
    // so the double-earnings placement is ready when the HUD comes up. Ownership passes to the
    // advert service.
    auto service = std::make_unique<HudAdverts>();
    service->ReadyAll({qx::MonetizationManager::PlacementDoubleEarnings});
    qe::AdvertService::SetCurrent(std::move(service));
    qx::MonetizationManager::Initialize();
    qe::SceneManager::LoadScene("GameUI");
    Advance(2);
    qx::UIScript* ui = FindHud();
    ASSERT_NE(ui, nullptr);

    // Out of fuel where no refuel is offered, low on fuel from the start:
    // one warning under the gauge, not two on top of each other.
    ui->showRefuel = false;
    ui->fuelLow = true;
    ui->fuel = 0;
    Advance(2);
    EXPECT_TRUE(ui->outOfFuelAlarm->activeInHierarchy());
    EXPECT_FALSE(ui->lowFuelText->activeInHierarchy());

    auto level = qe::ContentStore::Load<qx::Level>("Levels/forest01");
    auto next = qe::ContentStore::Load<qx::Level>("Levels/forest02");
    ASSERT_TRUE(level && next);
    ui->level = level;
    ui->coins = 1250;
    ui->GameDidEnd(qx::PlayerState::Score(1, true, 812, 88.5f, true, true, false),
                   qx::PlayerState::Score::Improvement::None);
    // Follows the end of the run, since it fills in the Next button of the end screen that is
    // already open.
    ui->ShowNext(true, next);
    ui->watchAdButton->Reset();
    ui->rewardOfferText->text = qx::HudText::Coins(1250);
    Advance(5);
    Save(DrawFrame(), "gameui-labels");

    // The advert button: caption, then the coin and the offer, apart.
    qe::GameObject* button = ui->watchAdButton->gameObject();
    auto* caption = button->transform()->Find("Label")->gameObject()->GetComponent<qe::Text>();
    ASSERT_NE(caption, nullptr);
    qe::TextRun run;
    run.text = caption->text;
    run.font = caption->font;
    run.size = caption->fontSize;
    // The caption's rectangle can be wider than its words, so the right edge is taken from the
    // left side plus the measured text width.
    float captionRight = caption->rectTransform()->screenRect().min.x + qe::TextMeasurer::current()->Measure(run, 0).x;
    qe::Rect coin = button->transform()->Find("CoinIcon")->gameObject()->GetComponent<qe::RectTransform>()->screenRect();
    // At least 4 pixels have to stay free between the caption and the coin.
    EXPECT_LT(captionRight + 4, coin.min.x) << caption->text;
    // The offer may begin up to 2 pixels inside the coin's rectangle.
    EXPECT_LE(coin.max.x, ui->rewardOfferText->rectTransform()->screenRect().min.x + 2);
    qe::AdvertService::SetCurrent(nullptr);

    // The next level's name is written on the Next button, with its world.
    ASSERT_TRUE(ui->nextLevelName->gameObject()->activeInHierarchy());
    // The no-break spaces keep the world and the number on one line.
    EXPECT_EQ(ui->nextLevelName->text, "FOREST\u00A0-\u00A02");
    qe::Rect name = ui->nextLevelName->rectTransform()->screenRect();
    qe::Rect nextButton = ui->nextButton->GetComponent<qe::RectTransform>()->screenRect();
    // All four edges are compared, so a name that sticks out on one side fails.
    EXPECT_TRUE(name.min.x >= nextButton.min.x && name.max.x <= nextButton.max.x && name.min.y >= nextButton.min.y &&
                name.max.y <= nextButton.max.y);
}

// The end screen shows the picture as it was taken: every point of the shown
// image has the colour of the same point of the captured picture.
TEST_F(GameUISceneTest, TheEndScreenShowsThePictureInItsOwnColours) {
    if (!hasGraphics()) GTEST_SKIP() << "No OpenGL ES context (" << graphicsError() << ")";
    qe::SceneManager::LoadScene("GameUI");
    Advance(2);
    qx::UIScript* ui = FindHud();
    ASSERT_NE(ui, nullptr);
    auto* main = qe::GameObject::Create("Main Camera");
    main->tag = "MainCamera";
    main->transform()->SetPosition({0, 0, -20});
    // Whole 255ths, so the sky falls on exact byte values and comparing colours adds no rounding
    // of its own.
    main->AddComponent<qe::Camera>()->backgroundColor = {128 / 255.0f, 189 / 255.0f, 242 / 255.0f, 1};  // sky
    auto* driver = qe::GameObject::Create("Driver");
    driver->transform()->SetPosition({0, 1, 0});
    auto& mesh = *driver->AddComponent<qe::MeshFilter>()->mesh;
    // Two units wide and one high, leaving sky around the driver so that both colours are sampled.
    mesh.vertices = {{-1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}, {1, -0.5f, 0}};
    mesh.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh.subMeshes = {{0, 1, 2, 0, 2, 3}};
    mesh.RecalculateNormals();
    auto material = qe::Material::Create("Unlit/Color");
    material->SetColor({0.9f, 0.3f, 0.1f, 1});
    driver->AddComponent<qe::MeshRenderer>()->materials = {material};
    // The end screen is already open when the picture is taken, so it has to pick up a picture
    // that arrives later.
    ui->GameDidEnd(qx::PlayerState::Score(0.5f, false, 300, 40, false, false, false),
                   qx::PlayerState::Score::Improvement::None);
    ui->TakePicture(driver);
    Advance(3);
    ASSERT_TRUE(ui->pictureTexture);
    const qe::Bitmap& picture = ui->pictureTexture->image();
    ASSERT_FALSE(picture.empty());
    qe::Bitmap shown = DrawFrame();
    Save(shown, "gameui-picture");

    // Where the picture sits on the 1280×720 screen.
    auto* rect = ui->pictureImage->gameObject()->GetComponent<qe::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const float left = 100, top = 125, width = 360, height = 300;
    // The sampling below relies on these numbers; if the layout changes size, the test stops here
    // instead of comparing the wrong points.
    ASSERT_EQ(rect->sizeDelta, glm::vec2(width, height));
    int compared = 0, driverPoints = 0;
    // Nine steps each way, 0.1 to 0.9, give 81 points. The limit of 0.95 leaves room for the error
    // that builds up from adding 0.1.
    for (float v = 0.1f; v < 0.95f; v += 0.1f) {
        for (float u = 0.1f; u < 0.95f; u += 0.1f) {
            int px = static_cast<int>(u * static_cast<float>(picture.width()));
            int py = static_cast<int>(v * static_cast<float>(picture.height()));
            glm::ivec4 expected(picture.GetPixel(px, py));
            // Only where the picture is even around the point (not on an edge).
            bool even = true;
            // The neighbours 8 pixels away stay inside the picture as long as it is clearly more
            // than 80 pixels in each direction, since the outermost samples lie a tenth in from
            // the border.
            for (int d : {-8, 8})
                even = even && glm::ivec4(picture.GetPixel(px + d, py)) == expected &&
                       glm::ivec4(picture.GetPixel(px, py + d)) == expected;
            // Scaling the picture to the screen blends colours along edges, so a point there could
            // differ without any fault in the colours.
            if (!even) continue;
            // The same fractions are mapped to the screen: the middle, 0.5 and 0.5, lands on x 100
            // + 180 = 280 and y 125 + 150 = 275.
            glm::ivec4 actual = At(shown, static_cast<int>(left + u * width), static_cast<int>(top + v * height));
            EXPECT_TRUE(std::abs(actual.r - expected.r) <= 3 && std::abs(actual.g - expected.g) <= 3 &&
                        std::abs(actual.b - expected.b) <= 3)
                << "at " << u << "," << v << ": shown " << actual.r << "," << actual.g << "," << actual.b
                << " taken " << expected.r << "," << expected.g << "," << expected.b;
            ++compared;
            // The driver's 0.9 red and 0.1 blue are about 230 and 26 and match; the sky's red of
            // 128 does not.
            if (expected.r > 200 && expected.b < 60) ++driverPoints;
        }
    }
    // More than half of the 81 points must survive the edge filter, or the comparison would prove
    // little.
    EXPECT_GT(compared, 40);
    // A picture of nothing but sky would pass every colour comparison, so at least one point has
    // to show the driver.
    EXPECT_GT(driverPoints, 0) << "the driver is in the picture";
}

}  // namespace
}  // namespace qxtest
