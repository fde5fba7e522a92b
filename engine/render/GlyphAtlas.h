#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace qe {

class Font;

// Rasterised glyphs packed in rows into one texture (white with coverage in
// alpha), a one-channel texture that lives on the GPU only. A small white block at the origin lets untextured quads share the
// texture, so text and plain UI quads draw in one batch.
class GlyphAtlas {
public:
    struct Glyph {
        glm::vec2 uvMin{0}, uvMax{0};
        glm::vec2 offset{0};  // bitmap's top-left from the pen position, y up
        glm::vec2 size{0};    // pixels
        bool valid = false;
    };
    // Starts at `first` texels a side (at most `size`) and doubles, up to
    // `size`, on the frame after it filled; only at full size is a full atlas
    // emptied instead. Most screens need far fewer glyphs than the largest.
    explicit GlyphAtlas(int size = 1024, int first = 512);
    int size() const { return size_; }

    // The glyph at the font's current pixel size, rasterising it if needed. When
    // the atlas is full the glyph comes back invalid (not drawn) for the rest of
    // the frame.
    const Glyph& Get(Font& font, int fontIndex, uint32_t glyphIndex);
    // Grows or empties a full atlas; the glyphs in use are rasterised again on demand.
    void BeginFrame();
    bool full() const { return full_; }
    glm::vec2 whiteUv() const { return whiteUv_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Incremented when the atlas was emptied (cached glyph rectangles are then stale).
    uint32_t epoch() const { return epoch_; }

private:
    void Reset();
    int size_;
    int maxSize_;
    std::shared_ptr<Texture> texture_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    glm::vec2 whiteUv_{0};
    uint32_t epoch_ = 0;
    bool full_ = false;
};

}  // namespace qe
