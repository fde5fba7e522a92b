// The HUD's shapes live in one texture so that a screen of them batches into
// one draw; each must still filter as if it had a texture of its own.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "game/hud/HudSprites.h"

namespace {

const char* const kShapes[] = {"hud:circle", "hud:ring", "hud:star",  "hud:coin",  "hud:gem",   "hud:flag", "hud:clock",
                               "hud:fuel",   "hud:cup",  "hud:pause", "hud:arrow", "hud:round", "hud:pill"};

TEST(HudSpritesTest, ShapesShareOneTextureInSeparateCellsWithTheirEdgesRepeated) {
    const qe::UiSprite first = qx::HudSprites::Get(kShapes[0]);
    qe::Texture* texture = qe::Texture::FromId(first.texture);
    ASSERT_NE(texture, nullptr);
    const qe::Bitmap& img = texture->image();
    const auto W = static_cast<float>(img.width()), H = static_cast<float>(img.height());
    struct Cell {
        int x0, y0, x1, y1;  // bitmap pixels, rows from the top, end exclusive
    };
    std::vector<Cell> cells;
    for (const char* name : kShapes) {
        SCOPED_TRACE(name);
        qe::UiSprite s = qx::HudSprites::Get(name);
        ASSERT_EQ(s.texture, first.texture);
        Cell c{static_cast<int>(std::lround(s.uvMin.x * W)), static_cast<int>(std::lround((1 - s.uvMax.y) * H)),
               static_cast<int>(std::lround(s.uvMax.x * W)), static_cast<int>(std::lround((1 - s.uvMin.y) * H))};
        EXPECT_EQ(c.x1 - c.x0, static_cast<int>(s.size.x));
        EXPECT_EQ(c.y1 - c.y0, static_cast<int>(s.size.y));
        // Two texels round the cell repeat its edge, so filtering never reads a neighbour.
        ASSERT_GE(c.x0, 2);
        ASSERT_GE(c.y0, 2);
        ASSERT_LE(c.x1 + 2, img.width());
        ASSERT_LE(c.y1 + 2, img.height());
        for (int i = c.x0; i < c.x1; i += 7) {
            EXPECT_EQ(img.GetPixel(i, c.y0 - 2), img.GetPixel(i, c.y0));
            EXPECT_EQ(img.GetPixel(i, c.y1 + 1), img.GetPixel(i, c.y1 - 1));
        }
        for (int j = c.y0; j < c.y1; j += 7) {
            EXPECT_EQ(img.GetPixel(c.x0 - 1, j), img.GetPixel(c.x0, j));
            EXPECT_EQ(img.GetPixel(c.x1 + 1, j), img.GetPixel(c.x1 - 1, j));
        }
        for (const Cell& o : cells)
            EXPECT_TRUE(c.x1 + 2 <= o.x0 - 2 || o.x1 + 2 <= c.x0 - 2 || c.y1 + 2 <= o.y0 - 2 || o.y1 + 2 <= c.y0 - 2)
                << "cells and their edges overlap";
        cells.push_back(c);
    }
    // The panels' centres are plain: they draw without a texture read.
    EXPECT_TRUE(qx::HudSprites::Get("hud:round").solidCenter);
    EXPECT_FALSE(qx::HudSprites::Get("hud:circle").solidCenter);
    // An unknown name is a plain white square of its own.
    qe::UiSprite unknown = qx::HudSprites::Get("hud:no-such-shape");
    EXPECT_NE(unknown.texture, first.texture);
}

}  // namespace
