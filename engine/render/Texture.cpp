#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/GL.h"
#include "engine/render/GpuContext.h"

namespace qe {
namespace {
std::unordered_map<uint32_t, Texture*>& Registry() {
    static std::unordered_map<uint32_t, Texture*> r;
    return r;
}
uint32_t g_nextId = 1;
}  // namespace

Texture::Texture(Bitmap image, std::string name) : name_(std::move(name)), image_(std::move(image)), id_(g_nextId++) {
    if (image_.empty()) image_ = Bitmap(1, 1, {255, 255, 255, 255});
    Registry()[id_] = this;
}

Texture::~Texture() {
    Registry().erase(id_);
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

std::shared_ptr<Texture> Texture::Load(const std::string& contentPath) {
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    if (auto it = cache.find(contentPath); it != cache.end())
        if (auto t = it->second.lock()) return t;
    auto file = ContentStore::File(contentPath);
    if (!file) {
        Log::Error("Texture \"" + contentPath + "\" not found; using the fallback");
        return Magenta();
    }
    std::string err;
    auto img = Bitmap::LoadFile(*file, &err);
    if (!img) {
        Log::Error("Texture \"" + contentPath + "\" cannot be read (" + err + "); using the fallback");
        return Magenta();
    }
    auto t = std::make_shared<Texture>(std::move(*img), contentPath);
    cache[contentPath] = t;
    return t;
}

void Texture::ApplyRows(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, image_.height());
    if (top >= bottom) return;
    if (dirtyTop_ >= dirtyBottom_) {
        dirtyTop_ = top;
        dirtyBottom_ = bottom;
    } else {
        dirtyTop_ = std::min(dirtyTop_, top);
        dirtyBottom_ = std::max(dirtyBottom_, bottom);
    }
}

void Texture::AdoptGl(unsigned gl, int width, int height) {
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
        if (external_) return 0;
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
        Bitmap flipped = image_;
        flipped.FlipVertically();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image_.width(), image_.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.pixels().data());
        dirty_ = false;
        uploadedFilter_ = filterMode == FilterMode::Point ? FilterMode::Bilinear : FilterMode::Point;  // force below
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
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h - dirtyBottom_, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, part.data());
        dirtyTop_ = dirtyBottom_ = 0;
    }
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
    return gl_;
}

}  // namespace qe
