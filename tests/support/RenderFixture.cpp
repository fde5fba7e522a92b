/*
 * Sets the launch options for a small headless picture before fetching the render subsystem, and
 * puts the old options back afterwards. Tests build a scene from a camera and coloured quads, draw
 * a frame, then compare pixels read with At through Near.
 */
#include "support/RenderFixture.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace qxtest {

void RenderFixture::SetUp() {
    EngineFixture::SetUp();
    auto& o = qe::LaunchOptions::current();
    // Must be copied before the lines below overwrite the shared options, because TearDown
    // restores from this copy.
    saved_ = o;
    o.width = kWidth;
    o.height = kHeight;
    o.headless = true;
    o.noRender = false;
    // A driver chosen in the environment wins. The variable stays set for later tests in the
    // process.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    render_ = &engine().GetSubsystem<qe::RenderSystem>();
}

void RenderFixture::TearDown() {
    // The engine goes down while the test options still hold; they are restored after it.
    EngineFixture::TearDown();
    auto& o = qe::LaunchOptions::current();
    o = saved_;
}

qe::Bitmap RenderFixture::DrawFrame() {
    // The capture is requested ahead of the frame it should catch, so the order of these three
    // calls matters.
    render_->CaptureNextFrame();
    Advance(1);
    return render_->lastFrame();
}

glm::ivec4 RenderFixture::At(const qe::Bitmap& img, int x, int y) {
    // Flips y because the bitmap's first row is the top: at height 180, y = 0 reads row 179.
    return glm::ivec4(img.GetPixel(x, img.height() - 1 - y));
}

qe::Camera* RenderFixture::MakeCamera(glm::vec3 position, float fieldOfView) {
    auto* go = qe::GameObject::Create("Camera");
    go->transform()->SetPosition(position);
    auto* cam = go->AddComponent<qe::Camera>();
    cam->fieldOfView = fieldOfView;
    cam->backgroundColor = {0, 0, 0, 1};
    return cam;
}

qe::GameObject* RenderFixture::MakeQuad(const std::string& name, glm::vec3 center, glm::vec2 size,
                                        std::shared_ptr<qe::Material> material) {
    auto* go = qe::GameObject::Create(name);
    go->transform()->SetPosition(center);
    auto& m = *go->AddComponent<qe::MeshFilter>()->mesh;
    glm::vec2 h = size * 0.5f;
    m.vertices = {{-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}};
    m.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    m.subMeshes = {{0, 1, 2, 0, 2, 3}};
    m.RecalculateNormals();
    go->AddComponent<qe::MeshRenderer>()->materials = {std::move(material)};
    return go;
}

std::shared_ptr<qe::Material> RenderFixture::Colored(const std::string& shader, glm::vec4 color) {
    auto m = qe::Material::Create(shader);
    m->SetColor(color);
    return m;
}

::testing::AssertionResult Near(const glm::ivec4& a, const glm::ivec4& e, int tol) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - e[i]) > tol)
            return ::testing::AssertionFailure() << "colour (" << a.r << ", " << a.g << ", " << a.b << ", " << a.a
                                                 << ") is not near (" << e.r << ", " << e.g << ", " << e.b << ", "
                                                 << e.a << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace qxtest
