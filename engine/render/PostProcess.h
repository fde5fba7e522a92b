#pragma once

namespace qe {

class Camera;
class ImageEffect;
class RenderSystem;

// The image effects of each camera. A camera with effects is drawn into an
// off-screen picture of its target's size, which then passes through them in
// the order they were added, the last one drawing into the camera's target.
// A camera without effects costs nothing: no picture, no extra pass.
class PostProcess {
public:
    static void Add(Camera* camera, ImageEffect* effect);
    static void Remove(Camera* camera, ImageEffect* effect);
    static bool HasEffects(const Camera* camera);

    // Renderer use: draws `camera` through its effects; false (nothing done)
    // when it has none or is being drawn for them already.
    static bool Render(RenderSystem& render, Camera& camera);
    // Off-screen pictures made so far, for tests and statistics.
    static int picturesMade();
};

}  // namespace qe
