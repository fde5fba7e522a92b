#include "engine/render/GlyphAtlas.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/render/Font.h"

namespace qe {

GlyphAtlas::GlyphAtlas(int size, int first) : size_(std::clamp(first, 1, std::max(size, 1))), maxSize_(std::max(size, 1)) {
    // Coverage only, one byte a texel, kept on the GPU alone.
    texture_ = Texture::AlphaMask(size_, size_, "GlyphAtlas");
    // Glyphs are drawn at the size they were rasterised, on whole pixels: one
    // texel per pixel, so the cheaper nearest sampling loses nothing.
    texture_->filterMode = FilterMode::Point;
    Reset();
}

void GlyphAtlas::Reset() {
    texture_->ClearMask();
    // White block (image rows count from the top; texture v counts from the bottom).
    static const uint8_t block[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    texture_->WriteMask(0, 0, 4, 4, block, 4);
    float s = static_cast<float>(size_);
    whiteUv_ = {2.0f / s, 1.0f - 2.0f / s};
    glyphs_.clear();
    penX_ = 6;
    penY_ = 0;
    rowHeight_ = 6;
    full_ = false;
    ++epoch_;
}

void GlyphAtlas::BeginFrame() {
    // A new GL context starts the texture empty: the glyphs are written again.
    if (full_ && size_ < maxSize_) {
        size_ = std::min(size_ * 2, maxSize_);
        texture_->ResizeMask(size_, size_);
        Reset();
    } else if (full_ || texture_->lostOnGpu()) {
        Reset();
    }
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(Font& font, int fontIndex, uint32_t glyphIndex) {
    uint64_t key = (static_cast<uint64_t>(fontIndex) << 48) | (static_cast<uint64_t>(font.pixelSize()) << 32) | glyphIndex;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = font.face();
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER) == 0) {
        FT_Bitmap& bm = face->glyph->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        if (w > 0 && h > 0 && w + 2 < size_ && h + 2 < size_ && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            if (penX_ + w + 1 >= size_) {
                penX_ = 0;
                penY_ += rowHeight_ + 1;
                rowHeight_ = 0;
            }
            if (penY_ + h + 1 >= size_) {
                // Full. Quads already built this frame point into the atlas, so it is
                // emptied at the start of the next frame; until then new glyphs are skipped.
                full_ = true;
                static const Glyph none;
                return none;
            }
            texture_->WriteMask(penX_, penY_, w, h, bm.buffer, bm.pitch);
            float s = static_cast<float>(size_);
            g.uvMin = {static_cast<float>(penX_) / s, 1.0f - static_cast<float>(penY_ + h) / s};
            g.uvMax = {static_cast<float>(penX_ + w) / s, 1.0f - static_cast<float>(penY_) / s};
            g.offset = {static_cast<float>(face->glyph->bitmap_left), static_cast<float>(face->glyph->bitmap_top)};
            g.size = {static_cast<float>(w), static_cast<float>(h)};
            g.valid = true;
            penX_ += w + 1;
            rowHeight_ = std::max(rowHeight_, h);
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace qe
