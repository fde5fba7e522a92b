/*
 * Checks how the camera follows a target: the smoothing step, the offset chosen for the screen
 * shape, the projection and background set up at the start, the stop at the level's end and the
 * zoom cap. A test builds a target and a camera for a given aspect ratio, adjusts their fields,
 * and then calls Advance, whose first step runs the camera's setup. Inputs that setup reads must
 * therefore be in place before it. The screen size is global, so the fixture saves it before a
 * test and puts it back afterwards.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/camera/CameraScript.h"
#include "support/EngineFixture.h"

namespace {

class CameraScriptTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        screen = {qe::Screen::width(), qe::Screen::height()};
    }
    void TearDown() override {
        qe::Screen::SetSize(screen.x, screen.y);
        EngineFixture::TearDown();
    }
    // A camera on a screen 900 pixels high and `aspect` times as wide.
    qx::CameraScript* MakeCamera(float aspect, glm::vec3 playerAt = {0, 0, 0}, float endX = 1000.0f) {
        // Rounded rather than cut, so a product a hair under a whole number does not lose a pixel:
        // 4:3 gives 1200 wide, 16:9 gives 1600.
        qe::Screen::SetSize(static_cast<int>(std::lround(900 * aspect)), 900);
        target = qe::GameObject::Create("Player");
        target->transform()->SetPosition(playerAt);
        auto* cam = qe::GameObject::Create("Camera")->AddComponent<qx::CameraScript>();
        cam->player = target;
        // The default end of 1000 lies far from the player, so the stop at the end plays no part
        // unless a test asks for it.
        cam->endPosition = {endX, 0, 0};
        return cam;
    }
    // A 1 x 1 quad below the camera, like the sky.
    qe::GameObject* AddBackground(qx::CameraScript* cam) {
        auto* bg = qe::GameObject::Create("Sky");
        bg->transform()->SetParent(cam->transform(), false);
        auto& mesh = *bg->AddComponent<qe::MeshFilter>()->mesh;
        mesh.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        // Two triangles sharing the diagonal from corner 0 to corner 2, both clockwise as seen
        // from the negative z side, where the camera stands.
        mesh.subMeshes = {{0, 2, 1, 0, 3, 2}};
        ++mesh.version;
        bg->AddComponent<qe::MeshRenderer>();
        return bg;
    }
    qe::GameObject* target = nullptr;
    glm::ivec2 screen{0};
};

TEST_F(CameraScriptTest, SmoothDampReachesTargetWithoutOvershoot) {
    float v = 0;
    float c = 0;
    // 200 steps of 0.02 make 4 seconds, sixteen times the smoothing time. The velocity v is passed
    // by reference and carried from step to step, so it belongs to the value being smoothed and
    // must be kept with it.
    for (int i = 0; i < 200; ++i) {
        float next = qx::CameraScript::SmoothDamp(c, 10.0f, v, 0.25f, 0.02f);
        ASSERT_GE(next, c);
        ASSERT_LE(next, 10.0f);
        c = next;
    }
    EXPECT_NEAR(c, 10.0f, 1e-3f);
    // One step from rest: the documented polynomial.
    v = 0;
    // With these inputs omega is 8, x is 0.16, e about 0.852 and k is -1.6. The step thus moves
    // from 0 to 10 - 11.6 * 0.852, about 0.113, and leaves a velocity of about 10.9.
    const float omega = 2.0f / 0.25f, x = omega * 0.02f;
    const float e = 1.0f / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float k = omega * -10.0f * 0.02f;
    EXPECT_FLOAT_EQ(qx::CameraScript::SmoothDamp(0.0f, 10.0f, v, 0.25f, 0.02f), 10.0f + (-10.0f + k) * e);
    EXPECT_FLOAT_EQ(v, -omega * k * e);
    // Already on target from rest: stays there with no velocity.
    v = 0;
    EXPECT_FLOAT_EQ(qx::CameraScript::SmoothDamp(5.0f, 5.0f, v, 0.1f, 0.02f), 5.0f);
    EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST_F(CameraScriptTest, OffsetPerAspectRatio) {
    // The sideways shift that a yaw of 349 degrees gives over the camera distance of 20.1, about
    // 3.84. The part of the offset beyond it is what grows and shrinks with the screen shape.
    const float s = std::sin(349.0f * 0.017453292f) * -20.1f;
    struct Case { float aspect; glm::vec3 expected; };
    // Screens narrower than 16:9 also move the whole offset outward, here by 1.444. The 21:9 case
    // below has no such factor.
    const float a43 = 4.0f / 3.0f, scale43 = 16.0f / 9.0f - a43 + 1.0f;
    // At 16:9 this formula comes back to 9.9. For 4:3 it gives 0.444 + 3.835 + 4.549, about 8.83,
    // which the scale then raises to about 12.75. For 21:9 it gives about 11.24.
    const float x43 = (16.0f / 9.0f - a43) + s + (9.9f - s) / (16.0f / 9.0f) * a43;
    const float a21 = 21.0f / 9.0f;
    const float x21 = (16.0f / 9.0f - a21) + s + (9.9f - s) / (16.0f / 9.0f) * a21;
    for (const Case& c : {Case{16.0f / 9.0f, {9.9f, 2.1f, -20.1f}},
                          Case{a43, glm::vec3(x43, 2.1f, -20.1f) * scale43},
                          Case{a21, {x21, 2.1f, -20.1f}}}) {
        SCOPED_TRACE(c.aspect);
        auto* cam = MakeCamera(c.aspect);
        Advance(1);
        EXPECT_NEAR(cam->offset().x, c.expected.x, 1e-3f);
        EXPECT_NEAR(cam->offset().y, c.expected.y, 1e-4f);
        EXPECT_NEAR(cam->offset().z, c.expected.z, 1e-4f);
    }
    EXPECT_NEAR(scale43, 1.4444f, 1e-4f);
    EXPECT_LT(x43, 9.9f);  // narrower screens look less far ahead before scaling back
}

TEST_F(CameraScriptTest, StartAppliesProjectionAndPlacesCamera) {
    auto* cam = MakeCamera(16.0f / 9.0f, {3, 1, 0});
    auto* bg = AddBackground(cam);
    // Set to values the camera must not keep, so the checks show that setup overwrites them.
    cam->camera()->fieldOfView = 60;
    cam->camera()->orthographic = true;
    Advance(1);
    EXPECT_FLOAT_EQ(cam->camera()->fieldOfView, 25.0f);
    EXPECT_FLOAT_EQ(cam->camera()->farClipPlane, 280.0f);
    EXPECT_FALSE(cam->camera()->orthographic);
    const glm::vec3 e = cam->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 5.5f, 1e-3f);
    // Angles are reported in 0..360, so 349 and 359.1 are turns of -11 and -0.9 degrees.
    EXPECT_NEAR(e.y, 349.0f, 1e-3f);
    EXPECT_NEAR(e.z, 359.1f, 1e-3f);
    EXPECT_EQ(bg->transform()->localPosition(), glm::vec3(0, 0, 200));
    // The default scale, then widened as a whole to fit the screen.
    const glm::vec3 scale = bg->transform()->localScale();
    EXPECT_FLOAT_EQ(scale.x, scale.y);
    // Dividing x by its default 5.8 leaves the widening factor, which must equal z: the scale grew
    // by the same factor on all three axes.
    EXPECT_NEAR(scale.x / 5.8f, scale.z, 1e-4f);
    // Standing still: the camera stays at the follow point with zoom 1.
    EXPECT_NEAR(cam->transform()->position().x, 3 + 9.9f, 1e-3f);
    EXPECT_NEAR(cam->transform()->position().y, 1 + 2.1f, 1e-3f);
    EXPECT_NEAR(cam->transform()->position().z, -20.1f, 1e-3f);
    EXPECT_FLOAT_EQ(cam->zoom(), 1.0f);
}

TEST_F(CameraScriptTest, BackgroundSpansOneAndATenthScreenWidths) {
    for (float aspect : {16.0f / 9.0f, 4.0f / 3.0f}) {
        SCOPED_TRACE(aspect);
        auto* cam = MakeCamera(aspect);
        auto* bg = AddBackground(cam);
        Advance(1);
        glm::vec3 min, max;
        ASSERT_TRUE(bg->GetComponent<qe::MeshRenderer>()->WorldBounds(min, max));
        // A width of 1.1 in viewport units leaves about a twentieth of the screen over on either
        // side.
        EXPECT_NEAR(cam->camera()->WorldToViewportPoint(max).x - cam->camera()->WorldToViewportPoint(min).x, 1.1f, 1e-3f);
        // Placed and scaled from the defaults: 5.8 times the width it had.
        EXPECT_EQ(bg->transform()->localPosition(), glm::vec3(0, 0, 200));
        EXPECT_FLOAT_EQ(bg->transform()->localScale().x, bg->transform()->localScale().y);
        // Removed at once together with its child background, so the next aspect ratio starts
        // without the old camera.
        qe::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraScriptTest, NeverPassesTheEndAndSettlesAboveItWhenFinished) {
    auto* cam = MakeCamera(16.0f / 9.0f, {0, 0, 0}, 50.0f);
    Advance(1);
    // The vehicle races far past the end: the camera x stays at the end at any zoom.
    for (int i = 0; i < 100; ++i) {
        target->transform()->SetPosition({i * 3.0f, 0, 0});
        Advance(1);
        ASSERT_LE(cam->transform()->position().x, 50.0f + 1e-4f);
    }
    EXPECT_NEAR(cam->transform()->position().x, 50.0f, 1e-3f);
    // Finished: the target is 2.5 above the end, approached slowly upward.
    cam->finished = true;
    // The target drops 40 below while the camera must still rise, which shows that the height
    // after the finish no longer follows the vehicle.
    target->transform()->SetPosition({0, -40, 0});
    float y = cam->position().y;
    for (int i = 0; i < 50; ++i) {
        Advance(1);
        ASSERT_GE(cam->position().y, y);
        y = cam->position().y;
    }
    // After 50 steps it has left the normal follow height of 2.1 but is still short of 2.5, so the
    // approach is gradual.
    EXPECT_GT(y, 2.1f);
    EXPECT_LT(y, 2.5f);
    EXPECT_NEAR(cam->position().x, 50.0f, 1e-3f);
    // A vehicle that rolls on after the finish stays in view: the camera
    // moves on just enough.
    target->transform()->SetPosition({70, 0, 0});
    Advance(100);
    const float half = cam->halfWidth();
    // Guards the next check: with a half width near zero the expected position would just be the
    // ordinary follow point.
    EXPECT_GT(half, 5.0f);
    // The follow point lies at 70 plus the offset, about 79.9. The camera trails it by the
    // KeepInView share of half the visible width, passing the end at 50 no further than that.
    EXPECT_NEAR(cam->transform()->position().x, 70.0f + cam->offset().x - qx::CameraScript::KeepInView * half, 0.05f);
}

TEST_F(CameraScriptTest, ZoomOutIsCapped) {
    for (bool limit : {false, true}) {
        SCOPED_TRACE(limit);
        // Stored before the camera exists, so the setting is there when its setup runs.
        qe::PlayerPrefs::SetInt("LimitZoomEnabled", limit ? 1 : 0);
        auto* cam = MakeCamera(16.0f / 9.0f);
        Advance(1);
        EXPECT_EQ(cam->limitZoom(), limit);
        float most = 0;
        // Teleporting far ahead every step keeps the camera lagging.
        for (int i = 0; i < 200; ++i) {
            // Jumps of 40 units per step, with the height switching between 0 and 30, keep a
            // distance the smoothing cannot close.
            target->transform()->SetPosition({i * 40.0f, (i % 2) * 30.0f, 0});
            Advance(1);
            most = std::max(most, cam->zoom());
        }
        // Shows that zooming out took place; without it a camera stuck at zoom 1 would pass the
        // cap check.
        EXPECT_GT(most, 1.2f);
        EXPECT_LE(most, limit ? 1.5f : 2.0f);
        qe::Destroy(cam->gameObject());
        qe::Destroy(target);
        // Destroy takes effect with the next step, so one is run before the following pass builds
        // its own pair.
        Advance(1);
    }
}

}  // namespace
