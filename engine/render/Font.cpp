/*
 * Opens a content font with FreeType and lays a HarfBuzz font over the same face. The size is
 * state shared by both, so the metrics and shaping follow the last SetPixelSize call.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include "engine/platform/ContentStore.h"

namespace qe {

std::unique_ptr<Font> Font::Open(FT_LibraryRec_* library, const std::string& name, std::string& error) {
    auto file = ContentStore::File("Fonts/" + name);
    if (!file) {
        error = "font \"" + name + "\" not found";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, file->c_str(), 0, &face) != 0 || !face) {
        error = "font \"" + name + "\" cannot be read";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        error = "font \"" + name + "\" is not scalable";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->name_ = name;
    f->face_ = face;
    f->SetPixelSize(24);
    // Takes its own reference to the face, which is why the destructor releases both. The size is
    // set first so that HarfBuzz starts from it.
    f->hb_ = hb_ft_font_create_referenced(face);
    return f;
}

Font::~Font() {
    if (hb_) hb_font_destroy(hb_);
    if (face_) FT_Done_Face(face_);
}

void Font::SetPixelSize(int pixels) {
    if (pixels < 1) pixels = 1;
    if (pixels == size_) return;
    size_ = pixels;
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
    // HarfBuzz keeps values derived from the face's size and must be told it changed.
    if (hb_) hb_ft_font_changed(hb_);
}

// FreeType metrics are in 1/64 pixel: 1216 means 19 pixels.
float Font::ascender() const { return static_cast<float>(face_->size->metrics.ascender) / 64.0f; }
float Font::lineHeight() const { return static_cast<float>(face_->size->metrics.height) / 64.0f; }

}  // namespace qe
