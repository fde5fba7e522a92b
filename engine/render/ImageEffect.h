#pragma once

namespace qe {

class RenderSystem;
class RenderTexture;

// Receives a camera's rendered picture before it reaches the camera's target
// (see PostProcess) and draws it on, changed.
class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    // Draws `source` into `destination` (null: the screen), e.g. with
    // RenderSystem::Blit. Only the camera's own rectangle of it is kept.
    virtual void OnRenderImage(RenderSystem& render, RenderTexture& source, RenderTexture* destination) = 0;
};

}  // namespace qe
