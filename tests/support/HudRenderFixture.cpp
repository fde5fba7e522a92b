/*
 * Runs the engine offscreen and returns drawn frames as bitmaps for pixel checks. SetUp puts its
 * launch options in place before fetching the render system, whose pointer DrawFrame then relies
 * on. TearDown restores the saved options only after the base fixture has destroyed the engine.
 */
#include "support/HudRenderFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/render/DrawList.h"

namespace qxtest {

void HudRenderFixture::SetUp() {
    // An earlier engine without a renderer may have left its canvases' draw
    // lists in the process-wide queue; they died with that engine.
    qe::DrawListQueue::Clear();
    EngineFixture::SetUp();
    auto& o = qe::LaunchOptions::current();
    saved_ = o;
    o.width = kWidth;
    o.height = kHeight;
    o.headless = true;
    o.noRender = false;
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    render_ = &engine().GetSubsystem<qe::RenderSystem>();
}

void HudRenderFixture::TearDown() {
    EngineFixture::TearDown();
    qe::LaunchOptions::current() = saved_;
}

qe::Bitmap HudRenderFixture::DrawFrame(float dt) {
    render_->CaptureNextFrame();
    Advance(1, dt);
    return render_->lastFrame();
}

glm::ivec4 HudRenderFixture::At(const qe::Bitmap& img, int x, int y) {
    // Multiplying before dividing keeps the scale right in integers: in a 1920-wide image x = 100
    // maps to 150, while 1920 / 1280 taken first would truncate to 1 and leave 100.
    x = x * img.width() / kWidth;
    y = y * img.height() / kHeight;
    return glm::ivec4(img.GetPixel(x, y));
}

void HudRenderFixture::Save(const qe::Bitmap& img, const std::string& name) {
    const char* dir = std::getenv("QX_PICTURE_DIR");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    img.SavePng(std::filesystem::path(dir) / (name + ".png"));
}

}  // namespace qxtest
