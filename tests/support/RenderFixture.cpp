#include "support/RenderFixture.h"

#include <cstdlib>

#include "engine/platform/LaunchOptions.h"

namespace qxtest {

void RenderFixture::SetUp() {
    EngineFixture::SetUp();
    auto& o = qe::LaunchOptions::current();
    savedW_ = o.width;
    savedH_ = o.height;
    o.width = kWidth;
    o.height = kHeight;
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    render_ = &engine().GetSubsystem<qe::RenderSystem>();
}

void RenderFixture::TearDown() {
    EngineFixture::TearDown();
    auto& o = qe::LaunchOptions::current();
    o.width = savedW_;
    o.height = savedH_;
}

qe::Image RenderFixture::DrawFrame() {
    render_->CaptureNextFrame();
    Advance(1);
    return render_->lastFrame();
}

glm::ivec4 RenderFixture::At(const qe::Image& img, int x, int y) {
    return glm::ivec4(img.GetPixel(x, img.height() - 1 - y));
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
