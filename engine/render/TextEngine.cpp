/*
 * Turns text runs into positioned glyphs and then into textured quads. Layout cuts the text into
 * words, has ShapeInto shape each stretch of one font, wraps the result and caches it; Measure
 * reads only its size. BuildQuads aligns the same layout in the run's rectangle and takes each
 * glyph's picture from the atlas. Fonts are opened on first use and referred to by index, and
 * their pixel size is shared state that a call sets before it uses them.
 */
#include "engine/render/TextEngine.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace qe {
namespace {

// Decodes one UTF-8 code point at `i` and moves past it; invalid bytes read as U+FFFD.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut short by the end of the string is invalid too, which keeps the loop below
    // inside the string. Only one byte is skipped, so decoding resumes at the very next one.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three more bytes.
    // E0 A4 85 gives 0, then 0x24, then 0x905.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

bool IsDevanagari(uint32_t cp) {
    return (cp >= 0x0900 && cp <= 0x097F) || (cp >= 0xA8E0 && cp <= 0xA8FF) || (cp >= 0x1CD0 && cp <= 0x1CFF);
}
// Characters that take the script of their neighbours (joiners, marks shared by scripts).
bool IsNeutral(uint32_t cp) { return cp == 0x200C || cp == 0x200D || cp == 0x25CC; }
bool IsBreakingSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

}  // namespace

TextEngine::TextEngine() {
    if (FT_Init_FreeType(&library_) != 0) {
        Log::Error("FreeType cannot start; text will not be drawn");
        library_ = nullptr;
    }
    buffer_ = hb_buffer_create();
}

TextEngine::~TextEngine() {
    if (TextMeasurer::current() == this) TextMeasurer::SetCurrent(nullptr);
    hb_buffer_destroy(static_cast<hb_buffer_t*>(buffer_));
    // FT_Done_FreeType discards the faces still open in the library, so the fonts have to go
    // first.
    fonts_.clear();
    if (library_) FT_Done_FreeType(library_);
}

// Failures are remembered as well: a missing name maps to the default font's index, or to -1, so
// its error is logged once. The recursion goes one level deep, because the default name never
// takes the branch that calls back.
int TextEngine::FontIndex(const std::string& name) {
    std::string key = name.empty() ? kDefaultFont : name;
    if (auto it = fontIndex_.find(key); it != fontIndex_.end()) return it->second;
    int index = -1;
    if (library_) {
        std::string error;
        if (auto f = Font::Open(library_, key, error)) {
            fonts_.push_back(std::move(f));
            index = static_cast<int>(fonts_.size()) - 1;
        } else if (key != kDefaultFont) {
            Log::Error("Text: " + error + "; using " + kDefaultFont);
            index = FontIndex(kDefaultFont);
        } else {
            Log::Error("Text: " + error + "; text will not be drawn");
        }
    }
    fontIndex_[key] = index;
    return index;
}

int TextEngine::ScriptFont(int baseFont, bool devanagari) {
    if (!devanagari || baseFont < 0) return baseFont;
    bool bold = fonts_[static_cast<size_t>(baseFont)]->name().find("Bold") != std::string::npos;
    int f = FontIndex(bold ? "NotoSansDevanagari-Bold" : "NotoSansDevanagari-Regular");
    // FontIndex already falls back to the default font, so baseFont is returned here only when
    // that cannot be opened either.
    return f >= 0 ? f : baseFont;
}

void TextEngine::ShapeInto(int fontIndex, const std::string& text, size_t begin, size_t end,
                           std::vector<TextLayout::Glyph>& out, float& advance) {
    Font& f = *fonts_[static_cast<size_t>(fontIndex)];
    auto* buf = static_cast<hb_buffer_t*>(buffer_);
    hb_buffer_clear_contents(buf);
    // HarfBuzz gets the whole text with the run's offset and length: it can look at the characters
    // around the run but produces glyphs only for [begin, end).
    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(begin),
                       static_cast<int>(end - begin));
    // Clearing the buffer also dropped the last run's script and direction, so they are guessed
    // afresh from this one.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(f.hb(), buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    for (unsigned i = 0; i < n; ++i) {
        TextLayout::Glyph g;
        g.font = fontIndex;
        // After shaping, this field holds a glyph index, no longer a Unicode value.
        g.index = info[i].codepoint;
        // Positions come in 64ths of a pixel, so an advance of 640 is 10 pixels. HarfBuzz offsets
        // point up while pen y runs down, hence the minus.
        g.pen = {advance + static_cast<float>(pos[i].x_offset) / 64.0f, -static_cast<float>(pos[i].y_offset) / 64.0f};
        g.line = 0;
        out.push_back(g);
        advance += static_cast<float>(pos[i].x_advance) / 64.0f;
    }
}

const TextLayout& TextEngine::Layout(const TextRun& run, float maxWidth) {
    int px = std::max(1, static_cast<int>(std::lround(run.size)));
    // Colour and alignment do not affect the layout, so runs that differ only in those share an
    // entry.
    std::string key = run.font;
    key += '\x1f';
    key += std::to_string(px) + ':' + std::to_string(static_cast<int>(maxWidth)) + ':' +
           std::to_string(run.lineSpacing) + '\x1f' + run.text;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // Dropping all entries at once is what ends the life of references returned by earlier calls.
    if (cache_.size() > 4096) cache_.clear();

    TextLayout layout;
    layout.pixelSize = px;
    int base = FontIndex(run.font);
    if (base < 0) return cache_.emplace(key, layout).first->second;
    for (auto& f : fonts_) f->SetPixelSize(px);
    Font& bf = *fonts_[static_cast<size_t>(base)];
    layout.ascender = bf.ascender();
    layout.lineHeight = bf.lineHeight() * run.lineSpacing;
    hb_codepoint_t spaceGlyph = 0;
    float spaceWidth = static_cast<float>(px) * 0.3f;
    if (hb_font_get_nominal_glyph(bf.hb(), ' ', &spaceGlyph))
        spaceWidth = static_cast<float>(hb_font_get_glyph_h_advance(bf.hb(), spaceGlyph)) / 64.0f;

    const std::string& s = run.text;
    int line = 0;
    float x = 0.0f;
    int pendingSpaces = 0;
    bool lineHasWords = false;
    std::vector<TextLayout::Glyph> word;
    layout.lineWidths.push_back(0.0f);
    auto newLine = [&] {
        ++line;
        x = 0.0f;
        lineHasWords = false;
        pendingSpaces = 0;
        layout.lineWidths.push_back(0.0f);
    };
    size_t i = 0;
    while (i < s.size()) {
        size_t at = i;
        uint32_t cp = NextCodePoint(s, i);
        if (cp == '\n') {
            newLine();
            continue;
        }
        if (cp == '\r') continue;
        if (IsBreakingSpace(cp)) {
            // Spaces are only counted here and get their width when a word follows. Leading spaces
            // therefore indent a line, while trailing ones add nothing to its width.
            pendingSpaces += cp == '\t' ? 4 : 1;
            continue;
        }
        // A word: up to the next space or line break, shaped run by run of one script.
        size_t wordBegin = at, wordEnd = at;
        {
            // The character at `at` is neither a space nor a break, so the word is never empty and
            // the outer loop always moves forward.
            size_t j = at;
            while (j < s.size()) {
                size_t k = j;
                uint32_t c = NextCodePoint(s, k);
                if (c == '\n' || c == '\r' || IsBreakingSpace(c)) break;
                j = k;
            }
            wordEnd = j;
        }
        word.clear();
        float width = 0.0f;
        size_t runBegin = wordBegin;
        int runFont = -1;
        for (size_t j = wordBegin; j < wordEnd;) {
            size_t here = j;
            uint32_t c = NextCodePoint(s, j);
            // A neutral character stays in the current run, so a joiner inside a Devanagari word
            // does not split its shaping. At the start of a word it takes the base font.
            int f = IsNeutral(c) && runFont >= 0 ? runFont : ScriptFont(base, IsDevanagari(c));
            if (runFont >= 0 && f != runFont) {
                ShapeInto(runFont, s, runBegin, here, word, width);
                runBegin = here;
            }
            runFont = f;
        }
        if (runFont >= 0) ShapeInto(runFont, s, runBegin, wordEnd, word, width);
        i = wordEnd;

        float gap = static_cast<float>(pendingSpaces) * spaceWidth;
        // With maxWidth 100, x 60, gap 5 and width 40, the line would reach 105, so the word moves
        // down and its gap is dropped. A word wider than the box stays whole on its own line; the
        // half pixel absorbs rounding.
        if (run.wrap && maxWidth > 0 && lineHasWords && x + gap + width > maxWidth + 0.5f) {
            newLine();
            gap = 0.0f;
        }
        x += gap;
        for (auto g : word) {
            g.pen.x += x;
            g.pen.y += layout.ascender + static_cast<float>(line) * layout.lineHeight;
            g.line = line;
            layout.glyphs.push_back(g);
        }
        x += width;
        layout.lineWidths[static_cast<size_t>(line)] = x;
        lineHasWords = true;
        pendingSpaces = 0;
    }
    float widest = 0.0f;
    for (float w : layout.lineWidths) widest = std::max(widest, w);
    layout.size = s.empty() ? glm::vec2(0.0f)
                            : glm::vec2(widest, static_cast<float>(layout.lineWidths.size()) * layout.lineHeight);
    return cache_.emplace(key, std::move(layout)).first->second;
}

glm::vec2 TextEngine::Measure(const TextRun& run, float maxWidth) {
    return Layout(run, run.wrap ? maxWidth : 0.0f).size;
}

void TextEngine::BuildQuads(const TextRun& run, std::vector<Quad>& out) {
    float boxW = run.rectMax.x - run.rectMin.x, boxH = run.rectMax.y - run.rectMin.y;
    const TextLayout& layout = Layout(run, run.wrap ? boxW : 0.0f);
    if (layout.glyphs.empty()) return;
    int a = static_cast<int>(run.align);
    // Alignment values run row by row from the top left: 5 gives column 2 and row 1, the right
    // edge at middle height.
    int col = a % 3, row = a / 3;
    float top = row == 0 ? run.rectMax.y
                : row == 1 ? run.rectMax.y - (boxH - layout.size.y) * 0.5f
                           : run.rectMin.y + layout.size.y;
    top = std::round(top);
    // Another layout may have left the fonts at a different size since this one was cached.
    for (auto& f : fonts_) f->SetPixelSize(layout.pixelSize);
    for (const auto& g : layout.glyphs) {
        float lw = layout.lineWidths[static_cast<size_t>(g.line)];
        float left = std::round(run.rectMin.x + (boxW - lw) * (col == 0 ? 0.0f : col == 1 ? 0.5f : 1.0f));
        const GlyphAtlas::Glyph& ag = atlas_.Get(*fonts_[static_cast<size_t>(g.font)], g.font, g.index);
        // The pens of later glyphs already include this one's advance, so skipping it leaves the
        // spacing intact.
        if (!ag.valid) continue;
        float x0 = std::round(left + g.pen.x) + ag.offset.x;
        float y1 = std::round(top - g.pen.y) + ag.offset.y;
        float x1 = x0 + ag.size.x, y0 = y1 - ag.size.y;
        Quad q;
        q.corners[0] = {x0, y0};
        q.corners[1] = {x0, y1};
        q.corners[2] = {x1, y1};
        q.corners[3] = {x1, y0};
        q.uvMin = ag.uvMin;
        q.uvMax = ag.uvMax;
        out.push_back(q);
    }
}

}  // namespace qe
