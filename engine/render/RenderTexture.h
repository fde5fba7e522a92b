#pragma once
#include <memory>

#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

namespace qe {

// An off-screen colour and depth target a camera can draw into. Its colour
// buffer can be sampled as a texture and read back.
class RenderTexture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The colour buffer as a texture for materials (its id works in draw lists).
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    // Renderer use: binds the target for drawing; false without GL.
    bool Bind();
    // The pixels drawn so far (top row first); empty without GL.
    Bitmap ReadPixels();

private:
    int width_, height_;
    std::shared_ptr<Texture> texture_;
    unsigned fbo_ = 0, depth_ = 0, color_ = 0;
    uint32_t generation_ = 0;
    friend class Texture;
};

}  // namespace qe
