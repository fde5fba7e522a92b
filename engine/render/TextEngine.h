#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"

struct FT_LibraryRec_;

namespace qe {

class Font;

// Shapes text with HarfBuzz over FreeType fonts from the content's Fonts/
// folder, wraps it at word boundaries and keeps the glyphs in an atlas.
// Devanagari runs use the Devanagari font automatically. Also measures text
// for the UI (the same layout it draws).
class TextEngine final : public TextMeasurer {
public:
    TextEngine();
    ~TextEngine() override;
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    glm::vec2 Measure(const TextRun& run, float maxWidth) override;
    // Layout of `run` wrapped at `maxWidth` (0: no wrapping). The reference
    // stays valid until the next call.
    const TextLayout& Layout(const TextRun& run, float maxWidth);
    // Index of a font for a name; a missing font logs an error and falls back
    // to the default font. -1 when no font at all can be opened.
    int FontIndex(const std::string& name);
    Font* font(int index) { return index >= 0 && index < static_cast<int>(fonts_.size()) ? fonts_[index].get() : nullptr; }
    GlyphAtlas& atlas() { return atlas_; }

    // Glyph quads of a run laid out in its rectangle (screen pixels, y up),
    // appended to `out` as corners bottom-left, top-left, top-right, bottom-right.
    struct Quad {
        glm::vec2 corners[4];
        glm::vec2 uvMin, uvMax;
    };
    void BuildQuads(const TextRun& run, std::vector<Quad>& out);

    static constexpr const char* kDefaultFont = "DejaVuSans";

private:
    void ShapeInto(int fontIndex, const std::string& text, size_t begin, size_t end, std::vector<TextLayout::Glyph>& out,
                   float& advance);
    int ScriptFont(int baseFont, bool devanagari);

    FT_LibraryRec_* library_ = nullptr;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::unordered_map<std::string, int> fontIndex_;
    std::unordered_map<std::string, TextLayout> cache_;
    GlyphAtlas atlas_;
    void* buffer_ = nullptr;  // hb_buffer_t, reused
};

}  // namespace qe
