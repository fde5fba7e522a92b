// PNG encoding and decoding of pictures.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

namespace {

// Red follows the column and green the row, so swapped, shifted or mirrored pixels change value:
// in the 5 by 3 picture, pixel (4, 2) is (160, 120, 6, 247). In larger pictures the casts wrap, as
// 7 * 40 = 280 becomes 24.
qe::Bitmap Pattern(int w, int h) {
    qe::Bitmap img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(x, y, {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), static_cast<uint8_t>(x ^ y),
                                static_cast<uint8_t>(255 - x * y)});
    return img;
}

TEST(BitmapTest, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    qe::Bitmap img = Pattern(5, 3);
    std::vector<uint8_t> png = img.EncodePng();
    ASSERT_GT(png.size(), 8u);
    // These four bytes open the eight-byte PNG signature.
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 4), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
    auto back = qe::Bitmap::DecodePng(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->pixels(), img.pixels());
    EXPECT_EQ(back->GetPixel(4, 0), img.GetPixel(4, 0));  // top row stays on top
}

TEST(BitmapTest, FlipAndOutOfRangePixels) {
    qe::Bitmap img = Pattern(3, 4);
    qe::Bitmap flipped = img;
    // The flip works in place, so the untouched original serves as reference: row 0 must hold what
    // was row 3.
    flipped.FlipVertically();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(flipped.GetPixel(x, y), img.GetPixel(x, 3 - y));
    // Columns -1 and 3 are the nearest ones outside a width of 3; reading them gives all zeros.
    EXPECT_EQ(img.GetPixel(-1, 0), glm::u8vec4(0));
    EXPECT_EQ(img.GetPixel(3, 0), glm::u8vec4(0));
    img.SetPixel(99, 99, {1, 2, 3, 4});  // ignored, not written out of bounds
    EXPECT_TRUE(qe::Bitmap().EncodePng().empty());
}

TEST(BitmapTest, UnreadableBytesGiveNoPictureWithAReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncated = Pattern(8, 8).EncodePng();
    // Half the bytes still include the full signature, so the decoder recognises a PNG and must
    // fail later, on the missing data.
    truncated.resize(truncated.size() / 2);
    const Case cases[] = {
        {"empty", {}},
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated", truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that any text found in it comes from this decode.
        std::string error;
        EXPECT_FALSE(qe::Bitmap::DecodePng(c.bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

class TextureFileTest : public qxtest::EngineFixture {};

TEST_F(TextureFileTest, SavedPngLoadsBackAndMissingContentFallsBackToMagenta) {
    auto path = dataDir() / "shot.png";
    ASSERT_TRUE(Pattern(6, 2).SavePng(path));
    auto loaded = qe::Bitmap::LoadFile(path);
    ASSERT_TRUE(loaded);
    // Pattern depends on nothing but its arguments, so a second call gives the picture that was
    // saved.
    EXPECT_EQ(loaded->pixels(), Pattern(6, 2).pixels());

    qe::LogCapture log;
    auto t = qe::Texture::Load("Textures/DoesNotExist");
    EXPECT_EQ(t, qe::Texture::Magenta());
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "Textures/DoesNotExist"));
}

}  // namespace
