/*
 * Builds an off-screen framebuffer on demand: the constructor only records the size, and the first
 * Bind with a live context creates the GL objects. Bind creates them anew when the context
 * generation has changed, because names from an earlier context mean nothing in a later one.
 * ReadPixels goes through Bind, so it can trigger that creation too.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GpuContext.h"

namespace qe {

// A size of zero or less becomes 1, so 0 by -5 gives a 1x1 target. The 1x1 bitmap holds the
// texture's place until Bind hands it the colour buffer.
RenderTexture::RenderTexture(int width, int height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1),
      texture_(std::make_shared<Texture>(Bitmap(1, 1), "RenderTexture")) {}

RenderTexture::~RenderTexture() {
    // In a later context generation the same numbers could name other objects, so they are deleted
    // only in the one that made them.
    if (GpuContext::alive() && generation_ == GpuContext::generation()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
}

bool RenderTexture::Bind() {
    if (!GpuContext::alive()) return false;
    if (!fbo_ || generation_ != GpuContext::generation()) {
        generation_ = GpuContext::generation();
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        texture_->AdoptGl(color_, width_, height_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("Render target " + std::to_string(width_) + "x" + std::to_string(height_) + " is incomplete");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

Bitmap RenderTexture::ReadPixels() {
    if (!Bind()) return {};
    Bitmap img(width_, height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    // glReadPixels returns the bottom row first, while callers get the top row first.
    img.FlipVertically();
    // Leaves the default framebuffer bound, not whichever was bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return img;
}

}  // namespace qe
