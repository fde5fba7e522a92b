// Shaped text: metrics, wrapping, alignment and script shaping (no GL needed).
#include <tuple>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/TextEngine.h"
#include "support/EngineFixture.h"

namespace {

class TextEngineTest : public qxtest::EngineFixture {
protected:
    qe::TextRun Run(std::string text, float size = 24.0f) {
        qe::TextRun r;
        r.text = std::move(text);
        r.size = size;
        return r;
    }
    size_t GlyphCount(const std::string& text) { return text_.Layout(Run(text), 0).glyphs.size(); }
    qe::TextEngine text_;
};

TEST_F(TextEngineTest, FontsAreThere) {
    ASSERT_GE(text_.FontIndex("DejaVuSans"), 0) << "content Fonts/ is missing: is QX_CONTENT_DIR set?";
}

TEST_F(TextEngineTest, WidthAndHeightFollowTextAndSize) {
    glm::vec2 one = text_.Measure(Run("Hello"), 0);
    glm::vec2 two = text_.Measure(Run("Hello Hello"), 0);
    glm::vec2 big = text_.Measure(Run("Hello", 48.0f), 0);
    EXPECT_GT(one.x, 24.0f);
    EXPECT_GT(two.x, 2 * one.x);  // plus the space
    EXPECT_LT(two.x, 2 * one.x + 24.0f);
    EXPECT_NEAR(big.x, 2 * one.x, 3.0f);
    EXPECT_NEAR(big.y, 2 * one.y, 3.0f);
    // One line is about one line height tall: between the size and twice it.
    EXPECT_GT(one.y, 24.0f);
    EXPECT_LT(one.y, 48.0f);
    EXPECT_EQ(text_.Measure(Run(""), 0), glm::vec2(0.0f));
}

TEST_F(TextEngineTest, WrapsAtWordsAndBreaksLines) {
    qe::TextRun r = Run("alpha beta alpha beta");
    float word = text_.Measure(Run("alpha beta"), 0).x;
    float lineH = text_.Measure(Run("alpha"), 0).y;
    const qe::TextLayout& wrapped = text_.Layout(r, word + 2.0f);
    EXPECT_EQ(wrapped.lineWidths.size(), 2u);
    EXPECT_NEAR(wrapped.size.y, 2 * lineH, 0.5f);
    EXPECT_LE(wrapped.size.x, word + 2.0f);
    // Not wrapped without a width or with wrapping off.
    EXPECT_EQ(text_.Layout(r, 0).lineWidths.size(), 1u);
    r.wrap = false;
    EXPECT_NEAR(text_.Measure(r, word).y, lineH, 0.5f);
    // A word longer than the width stays whole on its own line.
    EXPECT_EQ(text_.Layout(Run("unbreakable"), 5.0f).lineWidths.size(), 1u);
    // Explicit line breaks.
    EXPECT_EQ(text_.Layout(Run("one\ntwo\n\nfour"), 0).lineWidths.size(), 4u);
}

TEST_F(TextEngineTest, ShapesScriptsIntoTheExpectedGlyphCounts) {
    struct Case {
        const char* what;
        const char* text;
        size_t glyphs;
    };
    const Case cases[] = {
        {"Latin", "Quick", 5},
        {"Cyrillic", "Съешь", 5},
        // KA + VIRAMA + SSA form one conjunct glyph.
        {"Devanagari conjunct", "\u0915\u094D\u0937", 1},
        // NA, MA, SA + VIRAMA (half form of SA), TA, vowel sign E: 5 glyphs from 6 code points.
        {"Devanagari word", "\u0928\u092E\u0938\u094D\u0924\u0947", 5},
        // RA + VIRAMA before a consonant becomes the reph mark: KA RA VIRAMA MA -> 3 glyphs.
        {"Devanagari reph", "\u0915\u0930\u094D\u092E", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GlyphCount(c.text), c.glyphs);
    }
}

TEST_F(TextEngineTest, DevanagariUsesItsOwnFontAndMixesWithLatin) {
    const qe::TextLayout& l = text_.Layout(Run("ok \u0915\u094D\u0937 ok"), 0);
    ASSERT_EQ(l.glyphs.size(), 5u);
    int latin = text_.FontIndex("DejaVuSans"), deva = text_.FontIndex("NotoSansDevanagari-Regular");
    ASSERT_GE(deva, 0);
    EXPECT_EQ(l.glyphs[0].font, latin);
    EXPECT_EQ(l.glyphs[2].font, deva);
    EXPECT_EQ(l.glyphs[4].font, latin);
    // Pens move left to right.
    for (size_t i = 1; i < l.glyphs.size(); ++i) EXPECT_GT(l.glyphs[i].pen.x, l.glyphs[i - 1].pen.x);
}

TEST_F(TextEngineTest, AlignmentPlacesGlyphQuadsInTheBox) {
    qe::TextRun r = Run("Hi", 32);
    r.rectMin = {100, 100};
    r.rectMax = {400, 200};
    float w = text_.Measure(r, 0).x;
    for (auto [align, col, row] : {std::tuple{qe::TextAlign::UpperLeft, 0, 0}, std::tuple{qe::TextAlign::MiddleCenter, 1, 1},
                                   std::tuple{qe::TextAlign::LowerRight, 2, 2}}) {
        SCOPED_TRACE(static_cast<int>(align));
        r.align = align;
        std::vector<qe::TextEngine::Quad> quads;
        text_.BuildQuads(r, quads);
        ASSERT_EQ(quads.size(), 2u);
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (auto& q : quads)
            for (auto& c : q.corners) { lo = glm::min(lo, c); hi = glm::max(hi, c); }
        EXPECT_GE(lo.x, 99.0f);
        EXPECT_LE(hi.x, 401.0f);
        EXPECT_GE(lo.y, 95.0f);  // descenders aside, inside the box
        EXPECT_LE(hi.y, 200.0f);
        float centreX = (lo.x + hi.x) / 2, centreY = (lo.y + hi.y) / 2;
        if (col == 0) { EXPECT_LT(lo.x, 100.0f + 4); }
        if (col == 1) { EXPECT_NEAR(centreX, 250.0f, 3.0f); }
        if (col == 2) { EXPECT_GT(hi.x, 400.0f - 4); }
        if (row == 0) { EXPECT_GT(hi.y, 200.0f - 12); }
        if (row == 1) { EXPECT_NEAR(centreY, 150.0f, 6.0f); }
        if (row == 2) { EXPECT_LT(lo.y, 100.0f + 12); }
        EXPECT_LE(hi.x - lo.x, w + 2);
    }
}

TEST_F(TextEngineTest, MissingFontFallsBackWithAnError) {
    qe::LogCapture log;
    qe::TextRun r = Run("Hello");
    r.font = "NoSuchFont";
    glm::vec2 size = text_.Measure(r, 0);
    EXPECT_EQ(size, text_.Measure(Run("Hello"), 0));
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "\"NoSuchFont\" not found"));
}

TEST_F(TextEngineTest, InvalidUtf8IsDrawnAsReplacementNotCrashed) {
    std::string bad = "ok\xff\xfe\xc3";
    const qe::TextLayout& l = text_.Layout(Run(bad), 0);
    EXPECT_GE(l.glyphs.size(), 2u);
}

}  // namespace

namespace {

TEST_F(TextEngineTest, FullAtlasKeepsThisFramesGlyphsAndEmptiesOnTheNextFrame) {
    qe::Font* font = text_.font(text_.FontIndex("DejaVuSans"));
    ASSERT_NE(font, nullptr);
    font->SetPixelSize(40);
    qe::GlyphAtlas atlas(128);  // room for a handful of large glyphs
    std::vector<qe::GlyphAtlas::Glyph> first;
    uint32_t g = 36;  // glyph indices of letters
    while (!atlas.full() && g < 200) first.push_back(atlas.Get(*font, 0, g++));
    ASSERT_TRUE(atlas.full());
    ASSERT_GT(first.size(), 3u);
    EXPECT_FALSE(first.back().valid);
    // Glyphs handed out before it filled still point at the same place.
    const auto& again = atlas.Get(*font, 0, 36);
    EXPECT_TRUE(again.valid);
    EXPECT_EQ(again.uvMin, first.front().uvMin);
    uint32_t epoch = atlas.epoch();
    atlas.BeginFrame();
    EXPECT_FALSE(atlas.full());
    EXPECT_NE(atlas.epoch(), epoch);
    EXPECT_TRUE(atlas.Get(*font, 0, g - 1).valid);
}

// A small atlas doubles on the frame after it fills, holding what it could
// not; only at its largest is a full atlas emptied instead.
TEST_F(TextEngineTest, FullAtlasGrowsToItsLargestSizeBeforeEmptying) {
    qe::Font* font = text_.font(text_.FontIndex("DejaVuSans"));
    ASSERT_NE(font, nullptr);
    font->SetPixelSize(40);
    qe::GlyphAtlas atlas(256, 128);
    EXPECT_EQ(atlas.size(), 128);
    auto fill = [&] {
        int n = 0;
        for (uint32_t g = 36; !atlas.full() && g < 400; ++g, ++n) atlas.Get(*font, 0, g);
        return n;
    };
    int small = fill();
    ASSERT_TRUE(atlas.full());
    atlas.BeginFrame();
    EXPECT_EQ(atlas.size(), 256);
    EXPECT_FALSE(atlas.full());
    const auto& glyph = atlas.Get(*font, 0, 36);
    ASSERT_TRUE(glyph.valid);
    EXPECT_NEAR((glyph.uvMax.x - glyph.uvMin.x) * 256.0f, glyph.size.x, 1e-3f);  // texels of the new size
    int large = fill();
    ASSERT_TRUE(atlas.full());
    EXPECT_GT(large, 2 * small);
    atlas.BeginFrame();
    EXPECT_EQ(atlas.size(), 256);
    EXPECT_FALSE(atlas.full());
}

}  // namespace
