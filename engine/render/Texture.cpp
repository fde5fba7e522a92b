/*
 * Keeps pictures on the CPU side and brings their GL textures up to date when they are bound.
 * Changes are only recorded, as a dirty flag, a range of rows or a queue of mask writes, and Bind
 * sends them. It handles ordinary RGBA pictures, single-channel masks and GL textures adopted from
 * elsewhere, each on its own path. Pictures with a file or painter behind them drop their pixels
 * after upload, and image() restores them on demand. A GL name counts only together with the
 * context generation it was made in.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <unordered_map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/GL.h"
#include "engine/render/GpuContext.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace qe {
namespace {
// The map holds plain pointers that each destructor removes. It is complete before a Texture
// constructor finishes, so the static textures below are destroyed before it and can still
// unregister.
std::unordered_map<uint32_t, Texture*>& Registry() {
    static std::unordered_map<uint32_t, Texture*> r;
    return r;
}
uint32_t g_nextId = 1;

// A decoded picture freed after its upload leaves its pages inside the heap,
// where the allocator keeps them; once a megabyte of them has gone they are
// handed back to the system.
void NoteDecodedFreed(size_t bytes) {
#if defined(__GLIBC__)
    static size_t freed = 0;
    freed += bytes;
    if (freed >= (size_t{1} << 20)) {
        malloc_trim(0);
        freed = 0;
    }
#else
    (void)bytes;
#endif
}
}  // namespace

Texture::Texture(Bitmap image, std::string name) : name_(std::move(name)), image_(std::move(image)), id_(g_nextId++) {
    // An empty picture becomes one white pixel, so there is something to upload.
    if (image_.empty()) image_ = Bitmap(1, 1, {255, 255, 255, 255});
    Registry()[id_] = this;
}

Texture::~Texture() {
    Registry().erase(id_);
    // After a context change the same number may name a different texture, so it is deleted only
    // in the generation that made it.
    if (gl_ && GpuContext::alive() && glGeneration_ == GpuContext::generation()) glDeleteTextures(1, &gl_);
}

Texture* Texture::FromId(uint32_t id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

std::shared_ptr<Texture> Texture::White() {
    static auto t = std::make_shared<Texture>(Bitmap(4, 4, {255, 255, 255, 255}), "White");
    return t;
}

std::shared_ptr<Texture> Texture::Magenta() {
    static auto t = [] {
        auto tex = std::make_shared<Texture>(Bitmap(4, 4, {255, 0, 255, 255}), "Missing");
        tex->filterMode = FilterMode::Point;
        return tex;
    }();
    return t;
}

std::shared_ptr<Texture> Texture::AlphaMask(int width, int height, std::string name) {
    auto t = std::make_shared<Texture>(Bitmap(1, 1), std::move(name));
    // Emptied only now, because the constructor would have replaced an empty bitmap with a white
    // pixel.
    t->image_ = Bitmap();
    t->mask_ = true;
    t->externalW_ = std::max(width, 1);
    t->externalH_ = std::max(height, 1);
    return t;
}

void Texture::RepaintWith(std::function<Bitmap()> paint) {
    if (mask_ || external_ || !paint) return;
    paint_ = std::move(paint);
    reloadable_ = true;
    // Records the size that every later repaint must match. The present pixels stay in use until
    // they are uploaded; from then on the painter is their only source.
    externalW_ = image_.width();
    externalH_ = image_.height();
}

Bitmap& Texture::image() {
    // Pixels that are still held or were already restored are returned as they are, including any
    // edits made to them.
    if (released_ && image_.empty()) {
        // A content picture's pixels come from its file (again, after an upload
        // let them go); a painted one's from its painter.
        std::string err = paint_ ? "painted empty" : "file missing";
        if (paint_) {
            Bitmap img = paint_();
            if (img.width() == externalW_ && img.height() == externalH_) image_ = std::move(img);
            else if (!img.empty()) err = "its size changed";
        } else if (auto file = ContentStore::File(name_)) {
            if (auto img = Bitmap::LoadFile(*file, &err)) {
                if (img->width() == externalW_ && img->height() == externalH_) image_ = std::move(*img);
                else err = "its size changed";
            }
        }
        if (image_.empty()) {
            Log::Error("Texture \"" + name_ + "\" cannot be read (" + err + "); drawn in the fallback colour");
            image_ = Bitmap(externalW_, externalH_, {255, 0, 255, 255});
        }
    }
    return image_;
}

void Texture::ClearMask() {
    if (!mask_) return;
    // Queued writes came before the clear, so they go. Writes made after it land on the zeroed
    // store at the next Bind.
    maskWrites_.clear();
    dirty_ = true;
}

void Texture::ResizeMask(int width, int height) {
    if (!mask_) return;
    externalW_ = std::max(width, 1);
    externalH_ = std::max(height, 1);
    ClearMask();
}

void Texture::WriteMask(int x, int y, int w, int h, const uint8_t* values, int pitch) {
    // A rectangle that does not fit entirely is ignored, not clipped.
    if (!mask_ || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > externalW_ || y + h > externalH_) return;
    // The values are copied row by row into a tight block, because the upload waits for Bind and
    // the caller's buffer may be gone by then. `pitch` is the distance in bytes between source
    // rows and may exceed w.
    MaskWrite m{x, y, w, h, {}};
    m.values.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int r = 0; r < h; ++r)
        std::memcpy(&m.values[static_cast<size_t>(r) * static_cast<size_t>(w)], values + static_cast<ptrdiff_t>(r) * pitch,
                    static_cast<size_t>(w));
    maskWrites_.push_back(std::move(m));
}

bool Texture::lostOnGpu() const { return gl_ && glGeneration_ != GpuContext::generation(); }

void Texture::UploadMask() {
    // Rows of single bytes need not be a multiple of four long, which GL's default alignment would
    // assume.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (dirty_) {
        // A fresh store, all 0; sampled as (1, 1, 1, value).
        std::vector<uint8_t> zero(static_cast<size_t>(externalW_) * static_cast<size_t>(externalH_), 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, externalW_, externalH_, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        dirty_ = false;
        // A new GL texture starts with a filter that expects mipmaps, and none are made here.
        // Recording the opposite filter makes ApplySampling see a difference and send the real
        // settings.
        uploadedFilter_ = filterMode == FilterMode::Point ? FilterMode::Bilinear : FilterMode::Point;  // force below
    }
    std::vector<uint8_t> flipped;
    // Writes go out in the order they arrived, so the later of two overlapping ones wins.
    for (const MaskWrite& m : maskWrites_) {
        // GL rows run bottom-up.
        flipped.resize(m.values.size());
        for (int r = 0; r < m.h; ++r)
            std::memcpy(&flipped[static_cast<size_t>(r) * static_cast<size_t>(m.w)],
                        &m.values[static_cast<size_t>(m.h - 1 - r) * static_cast<size_t>(m.w)], static_cast<size_t>(m.w));
        // In a mask 64 rows high, a write at y = 10 with 4 rows starts at GL row 50.
        glTexSubImage2D(GL_TEXTURE_2D, 0, m.x, externalH_ - m.y - m.h, m.w, m.h, GL_RED, GL_UNSIGNED_BYTE,
                        flipped.data());
    }
    maskWrites_.clear();
    maskWrites_.shrink_to_fit();
}

std::shared_ptr<Texture> Texture::Load(const std::string& contentPath) {
    // Weak pointers let a texture die with its last user; a later load then replaces the expired
    // entry. Fallbacks are not stored, so a missing file is looked for again on each call.
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    if (auto it = cache.find(contentPath); it != cache.end())
        if (auto t = it->second.lock()) return t;
    auto file = ContentStore::File(contentPath);
    if (!file) {
        Log::Error("Texture \"" + contentPath + "\" not found; using the fallback");
        return Magenta();
    }
    // Only the size now: the pixels are decoded when first drawn or asked
    // for, so runs that draw nothing never decode them.
    uint8_t head[64] = {};
    std::ifstream in(*file, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    int w = 0, h = 0, channels = 0;
    // A count of zero also covers a file that could not be opened.
    if (!in.gcount() || !stbi_info_from_memory(head, static_cast<int>(in.gcount()), &w, &h, &channels) || w <= 0 ||
        h <= 0) {
        Log::Error("Texture \"" + contentPath + "\" cannot be read (not a PNG picture); using the fallback");
        return Magenta();
    }
    auto t = std::make_shared<Texture>(Bitmap(1, 1), contentPath);
    t->image_ = Bitmap();
    t->reloadable_ = true;
    // Marked as released although nothing was uploaded yet, so the first call of image() decodes
    // the file and checks it against this size.
    t->released_ = true;
    t->externalW_ = w;
    t->externalH_ = h;
    cache[contentPath] = t;
    return t;
}

void Texture::ApplyRows(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, image_.height());
    if (top >= bottom) return;
    // One range covers all pending edits: rows 2 to 5 followed by 10 to 12 become 2 to 12, and the
    // untouched rows between are sent too. An empty range means nothing is pending.
    if (dirtyTop_ >= dirtyBottom_) {
        dirtyTop_ = top;
        dirtyBottom_ = bottom;
    } else {
        dirtyTop_ = std::min(dirtyTop_, top);
        dirtyBottom_ = std::max(dirtyBottom_, bottom);
    }
}

void Texture::AdoptGl(unsigned gl, int width, int height) {
    // This object owns the adopted name from here on and deletes it when another replaces it or
    // the object dies, as long as its context still exists.
    if (gl_ && gl_ != gl && GpuContext::alive() && glGeneration_ == GpuContext::generation()) glDeleteTextures(1, &gl_);
    gl_ = gl;
    glGeneration_ = GpuContext::generation();
    external_ = true;
    externalW_ = width;
    externalH_ = height;
    dirty_ = false;
}

unsigned Texture::Bind() {
    if (!GpuContext::alive()) return 0;
    if (gl_ && glGeneration_ != GpuContext::generation()) {
        gl_ = 0;  // made by a context that is gone
        dirty_ = true;
        // An adopted texture cannot be rebuilt from here; Bind returns 0 until AdoptGl supplies a
        // new one.
        if (external_) return 0;
    }
    if (mask_) {
        if (!gl_) {
            glGenTextures(1, &gl_);
            glGeneration_ = GpuContext::generation();
            dirty_ = true;
        }
        glBindTexture(GL_TEXTURE_2D, gl_);
        if (dirty_ || !maskWrites_.empty()) UploadMask();
        ApplySampling();
        return gl_;
    }
    if (external_) {
        glBindTexture(GL_TEXTURE_2D, gl_);
        return gl_;
    }
    if (!gl_) {
        glGenTextures(1, &gl_);
        glGeneration_ = GpuContext::generation();
        dirty_ = true;
    }
    glBindTexture(GL_TEXTURE_2D, gl_);
    if (dirty_) {
        // GL rows run bottom-up; texture coordinate v = 0 is the bottom row of the picture.
        Bitmap& img = image();
        // Flipped in place to avoid a second copy. A picture that keeps its pixels is flipped back
        // after the upload.
        img.FlipVertically();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width(), img.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.pixels().data());
        if (reloadable_) {
            // The file (or the painter) is the copy: nothing keeps these pixels on the CPU.
            externalW_ = img.width();
            externalH_ = img.height();
            released_ = true;
            // Read before the bitmap is replaced, while the count is still there.
            size_t bytes = img.pixels().size();
            image_ = Bitmap();
            NoteDecodedFreed(bytes);
        } else {
            img.FlipVertically();
        }
        dirty_ = false;
        uploadedFilter_ = filterMode == FilterMode::Point ? FilterMode::Bilinear : FilterMode::Point;  // force below
        // The full upload included any rows waiting to be sent.
        dirtyTop_ = dirtyBottom_ = 0;
    } else if (dirtyTop_ < dirtyBottom_) {
        // Only some rows changed: send those, bottom row first as GL counts them.
        int w = image_.width(), h = image_.height(), rows = dirtyBottom_ - dirtyTop_;
        size_t stride = static_cast<size_t>(w) * 4;
        std::vector<uint8_t> part(stride * static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i)
            std::memcpy(&part[static_cast<size_t>(i) * stride],
                        &image_.pixels()[static_cast<size_t>(dirtyBottom_ - 1 - i) * stride], stride);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // For rows 10 to 30 of a picture 100 high, the block starts at GL row 70 and its first row
        // is picture row 29.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h - dirtyBottom_, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, part.data());
        dirtyTop_ = dirtyBottom_ = 0;
    }
    ApplySampling();
    return gl_;
}

// Sets parameters on whichever texture is bound, so Bind must have bound this one first. Adopted
// textures return from Bind earlier and keep their own sampling.
void Texture::ApplySampling() {
    if (uploadedFilter_ != filterMode || uploadedWrap_ != wrapMode) {
        GLint f = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint w = wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
        uploadedFilter_ = filterMode;
        uploadedWrap_ = wrapMode;
    }
}

}  // namespace qe
