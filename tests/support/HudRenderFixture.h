#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/platform/LaunchOptions.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace qxtest {

// An engine drawing offscreen at the HUD's reference size, 1280×720. Picture
// tests skip themselves without a GL context. When QX_PICTURE_DIR is set,
// Save() also writes the frames there for a person to look at.
class HudRenderFixture : public EngineFixture {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;
    void SetUp() override;
    void TearDown() override;

    bool hasGraphics() const { return render_ && render_->hasGraphics(); }
    std::string graphicsError() const { return render_ ? render_->error() : "no renderer"; }
    qe::Bitmap DrawFrame(float dt = 0.02f);
    // Pixel at (x, y) counted from the top-left, in reference pixels.
    static glm::ivec4 At(const qe::Bitmap& img, int x, int y);
    static void Save(const qe::Bitmap& img, const std::string& name);

private:
    qe::RenderSystem* render_ = nullptr;
    qe::LaunchOptions saved_;
};

}  // namespace qxtest
