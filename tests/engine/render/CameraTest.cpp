// Camera projection and conversions between world, viewport and screen points.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"
#include "support/EngineFixture.h"

namespace {

class CameraTest : public qxtest::EngineFixture {
protected:
    // Builds a camera on an object of its own. The orthographic size of 5 is set in both modes,
    // and rect is left for the test to change. The caller destroys the object if another camera
    // must not find it in the scene.
    qe::Camera* Make(bool ortho, glm::vec3 pos, glm::vec3 euler = {0, 0, 0}) {
        auto* go = qe::GameObject::Create("Camera");
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        auto* c = go->AddComponent<qe::Camera>();
        c->orthographic = ortho;
        c->orthographicSize = 5.0f;
        return c;
    }
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays) {
    struct Case {
        const char* what;
        bool ortho;
        glm::vec3 pos, euler;
        glm::vec4 rect;
    };
    const Case cases[] = {
        {"perspective", false, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {"perspective, moved and turned", false, {3, -2, -8}, {10, -20, 5}, {0, 0, 1, 1}},
        {"perspective, right half of the screen", false, {0, 1, -10}, {0, 0, 0}, {0.5f, 0, 0.5f, 1}},
        {"orthographic", true, {1, 2, -10}, {0, 0, 0}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qe::Camera* cam = Make(c.ortho, c.pos, c.euler);
        cam->rect = c.rect;
        for (glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(2, 1, 3), glm::vec3(-1.5f, 0.5f, -2)}) {
            // A screen or viewport point carries its distance from the camera in z, which is what
            // lets a perspective projection be undone. Going through the viewport must give the
            // same screen point as going there directly, also when the camera fills just half of
            // the screen.
            glm::vec3 s = cam->WorldToScreenPoint(world);
            ExpectNear(cam->ScreenToWorldPoint(s), world);
            glm::vec3 v = cam->WorldToViewportPoint(world);
            ExpectNear(cam->ViewportToScreenPoint(v), s);
            ExpectNear(cam->ViewportToWorldPoint(v), world);
        }
        // The camera's own axis lands in the middle of its rectangle.
        glm::vec3 ahead = cam->transform()->position() + cam->transform()->forward() * 7.0f;
        glm::vec3 v = cam->WorldToViewportPoint(ahead);
        // z comes back as 7, the distance in world units along the view axis, not as a depth
        // squeezed into 0 to 1.
        ExpectNear(v, {0.5f, 0.5f, 7.0f});
        qe::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    qe::Camera* cam = Make(true, {0, 0, -10});
    // 1280x720 launch size: half height 5 units, half width 5 * 16/9.
    ExpectNear(cam->WorldToViewportPoint({0, 5, 0}), {0.5f, 1.0f, 10.0f});
    ExpectNear(cam->WorldToViewportPoint({5.0f * 16 / 9, 0, 0}), {1.0f, 0.5f, 10.0f});
    // The bottom edge of the view is screen y 0, and x 640 is half of 1280. The distance is 10,
    // from the camera at z -10 to the point at z 0.
    ExpectNear(cam->WorldToScreenPoint({0, -5, 0}), {640, 0, 10});
}

TEST_F(CameraTest, ScreenPointRayPassesThroughTheWorldPoint) {
    qe::Camera* cam = Make(false, {1, 2, -10}, {15, 10, 0});
    glm::vec3 target(3, -1, 4);
    glm::vec3 s = cam->WorldToScreenPoint(target);
    glm::vec3 origin, dir;
    cam->ScreenPointToRay({s.x, s.y}, origin, dir);
    EXPECT_NEAR(glm::length(dir), 1.0f, 1e-5f);
    glm::vec3 toTarget = target - origin;
    // With dir of length one, as checked above, this quotient is the sine of the angle between the
    // ray and the line to the target.
    EXPECT_NEAR(glm::length(glm::cross(dir, toTarget)) / glm::length(toTarget), 0.0f, 1e-4f);
    // The sine is also zero for a ray pointing straight away from the target; the positive dot
    // product rules that out.
    EXPECT_GT(glm::dot(dir, toTarget), 0.0f);
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
    qe::Camera* first = Make(false, {0, 0, -10});
    EXPECT_EQ(qe::Camera::main(), first);
    qe::Camera* tagged = Make(false, {0, 0, -10});
    // main() has already answered once, so an answer remembered from before the tag was set would
    // fail here.
    tagged->gameObject()->tag = "MainCamera";
    EXPECT_EQ(qe::Camera::main(), tagged);
    // The tag stays on the object, yet a disabled camera must lose its precedence.
    tagged->SetEnabled(false);
    EXPECT_EQ(qe::Camera::main(), first);
}

TEST(MeshDataTest, RecalculatedNormalsFaceTheCameraOfClockwiseTriangles) {
    qe::MeshData m;
    // Clockwise on screen for a camera looking along +z: bottom-left, top-left, top-right.
    m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    // Both triangles share the diagonal from 0 to 2. For the first, (0, 1, 0) cross (1, 1, 0)
    // gives (0, 0, -1), toward a camera looking along +z.
    m.subMeshes = {{0, 1, 2, 0, 2, 3}};
    uint32_t before = m.version;
    m.RecalculateNormals();
    ASSERT_EQ(m.normals.size(), 4u);
    for (auto& n : m.normals) ExpectNear(n, {0, 0, -1}, 1e-5f);
    EXPECT_NE(m.version, before);
}

}  // namespace
