#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/platform/LaunchOptions.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace qxtest {

// An engine with a renderer drawing offscreen at a small size. Picture tests
// call RequireGraphics() first: without a GL context they are skipped.
class RenderFixture : public EngineFixture {
protected:
    static constexpr int kWidth = 320, kHeight = 180;
    void SetUp() override;
    void TearDown() override;

    qe::RenderSystem& render() { return *render_; }
    bool hasGraphics() const { return render_ && render_->hasGraphics(); }
    // Draws one frame and returns it (top row first).
    qe::Bitmap DrawFrame();
    // Pixel at (x, y) counted from the bottom-left, as screen points are.
    static glm::ivec4 At(const qe::Bitmap& img, int x, int y);

    // A perspective camera at `position` looking along +z over a black background.
    qe::Camera* MakeCamera(glm::vec3 position = {0, 0, -10}, float fieldOfView = 60.0f);
    // An axis-aligned quad mesh in the x-y plane facing the camera.
    qe::GameObject* MakeQuad(const std::string& name, glm::vec3 center, glm::vec2 size,
                             std::shared_ptr<qe::Material> material);
    // A flat colour material of the given shader ("Unlit/Color", "Unlit/Transparent").
    static std::shared_ptr<qe::Material> Colored(const std::string& shader, glm::vec4 color);

private:
    qe::RenderSystem* render_ = nullptr;
    qe::LaunchOptions saved_;
};

// Colour equality within a tolerance per channel.
::testing::AssertionResult Near(const glm::ivec4& actual, const glm::ivec4& expected, int tolerance = 6);

}  // namespace qxtest

#define QX_REQUIRE_GRAPHICS()                                                                       \
    do {                                                                                            \
        if (!hasGraphics())                                                                         \
            GTEST_SKIP() << "No OpenGL ES context (" << render().error()                            \
                         << "); picture tests need SDL_VIDEODRIVER=offscreen with Mesa's EGL";      \
    } while (0)
