#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/render/Bitmap.h"

namespace qe {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// A picture the renderer can sample. Keeps its pixels on the CPU and uploads
// them when first drawn with a GL context (and again after Apply()). A content
// picture (or one painted by code that can paint it again) lets its CPU copy
// go once uploaded and reads its file again when a new GL context needs it.
// An alpha mask lives on the GPU only.
class Texture {
public:
    explicit Texture(Bitmap image, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A content picture ("Textures/TestChecker"), loaded once. A missing or
    // corrupt file logs an error and gives the magenta fallback.
    static std::shared_ptr<Texture> Load(const std::string& contentPath);
    static std::shared_ptr<Texture> White();
    static std::shared_ptr<Texture> Magenta();
    // A one-channel texture kept only on the GPU, sampled as white with the
    // channel as alpha (glyph coverage). Starts all 0; written in rectangles.
    static std::shared_ptr<Texture> AlphaMask(int width, int height, std::string name = {});
    // The texture with this id, or null (ids are what draw lists carry).
    static Texture* FromId(uint32_t id);

    const std::string& name() const { return name_; }
    int width() const { return external_ || mask_ || released_ ? externalW_ : image_.width(); }
    int height() const { return external_ || mask_ || released_ ? externalH_ : image_.height(); }
    uint32_t id() const { return id_; }
    // The CPU copy of the pixels; a content picture that has been uploaded
    // reads its file again for it.
    Bitmap& image();
    const Bitmap& image() const { return const_cast<Texture*>(this)->image(); }

    // Alpha masks: sets every texel to 0 (at the next bind), then writes a
    // rectangle of values with rows from the top down, `pitch` bytes apart.
    // Written rectangles wait on the CPU only until the next bind uploads them.
    void ClearMask();
    // Alpha masks: a new size, all 0 (at the next bind).
    void ResizeMask(int width, int height);
    void WriteMask(int x, int y, int w, int h, const uint8_t* values, int pitch);
    // The pixels are held on the CPU right now.
    bool hasCpuCopy() const { return !image_.empty() || !maskWrites_.empty(); }
    // The GPU copy was made by a GL context that is gone: what was written is lost.
    bool lostOnGpu() const;
    // Pixels that `paint` makes again on demand (a picture drawn by code):
    // like a content picture, the CPU copy goes once uploaded and is painted
    // anew when asked for or when a new GL context needs it. For pictures
    // nobody changes after they are made.
    void RepaintWith(std::function<Bitmap()> paint);
    // Marks the pixels changed so the next draw uploads them.
    void Apply() { dirty_ = true; }
    // Marks only image rows [top, bottom) changed: the next draw uploads just those.
    void ApplyRows(int top, int bottom);

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;

    // Renderer use: the GL texture name, uploading first when needed.
    unsigned Bind();
    // Renderer use: the texture is a GL texture drawn into by the GPU (a render target).
    void AdoptGl(unsigned gl, int width, int height);

private:
    std::string name_;
    Bitmap image_;
    uint32_t id_;
    unsigned gl_ = 0;
    uint32_t glGeneration_ = 0;
    bool dirty_ = true;
    int dirtyTop_ = 0, dirtyBottom_ = 0;  // rows changed since the last upload (empty: none)
    bool external_ = false;
    int externalW_ = 0, externalH_ = 0;
    bool mask_ = false;       // an alpha mask (GPU only)
    bool released_ = false;   // a content picture's CPU copy is let go
    struct MaskWrite {
        int x, y, w, h;
        std::vector<uint8_t> values;
    };
    std::vector<MaskWrite> maskWrites_;
    bool reloadable_ = false; // a content picture: its file (or paint_) can give the pixels again
    std::function<Bitmap()> paint_;
    void UploadMask();
    void ApplySampling();
    FilterMode uploadedFilter_ = FilterMode::Bilinear;
    WrapMode uploadedWrap_ = WrapMode::Clamp;
};

// A texture field authored as its content path ("Textures/TestChecker").
inline void VisitField(FieldVisitor& v, const char* n, std::shared_ptr<Texture>& t) {
    std::string before = t ? t->name() : std::string();
    std::string path = before;
    v.AssetField(n, path);
    if (v.IsReading() && path != before) t = path.empty() ? nullptr : Texture::Load(path);
}

}  // namespace qe
