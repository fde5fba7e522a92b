// The game binary run headless: it draws the renderer test scene and saves the
// last frame as a PNG picture; without rendering it runs and saves nothing.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/Bitmap.h"
#include "support/EngineFixture.h"

namespace {

class ScreenshotRunTest : public qxtest::EngineFixture {
protected:
    int Run(const std::string& args) {
        std::string cmd = "'";
        cmd += QX_GAME_PATH;
        cmd += "' --data-dir '";
        cmd += dataDir().string();
        cmd += "' --cache-dir '";
        cmd += cacheDir().string();
        cmd += "' ";
        cmd += args;
        cmd += " >/dev/null 2>&1";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

TEST_F(ScreenshotRunTest, HeadlessRunSavesTheLastFrame) {
    auto shot = cacheDir() / "shot.png";
    ASSERT_EQ(Run("--headless --frames 30 --width 320 --height 180 --scene RenderTest --screenshot '" + shot.string() + "'"), 0);
    auto img = qe::Bitmap::LoadFile(shot);
    ASSERT_TRUE(img) << "no picture at " << shot;
    EXPECT_EQ(img->width(), 320);
    EXPECT_EQ(img->height(), 180);
    // Something was drawn: the picture is not one flat colour.
    glm::u8vec4 first = img->GetPixel(0, 0);
    int different = 0;
    for (int y = 0; y < img->height(); y += 4)
        for (int x = 0; x < img->width(); x += 4)
            if (img->GetPixel(x, y) != first) ++different;
    EXPECT_GT(different, 100);
}

TEST_F(ScreenshotRunTest, NoRenderRunsWithoutAPicture) {
    auto shot = cacheDir() / "none.png";
    EXPECT_EQ(Run("--no-render --frames 10 --screenshot '" + shot.string() + "'"), 0);
    EXPECT_FALSE(std::filesystem::exists(shot));
}

}  // namespace
