#pragma once
#include <filesystem>
#include <memory>

#include <glm/glm.hpp>

#include "engine/ui/UiSprite.h"

namespace qe {
class Camera;
class GameObject;
class Texture;
}  // namespace qe

namespace qx {

// Pixel work of the end-of-run picture: drawing a camera into a texture,
// the sprite that shows it and its PNG file.
class HudPicture {
public:
    // Draws `camera` into its target texture (a 600×500 one, the shape of
    // the end screen's frame, when it has none) and copies the pixels, opaque, into a new texture; none without
    // a graphics context.
    static std::shared_ptr<qe::Texture> Capture(qe::Camera& camera);
    // The union of the world bounds of every renderer under `root`; false when none draws.
    static bool Bounds(qe::GameObject* root, glm::vec3& lo, glm::vec3& hi);
    // The whole texture as a UI sprite.
    static qe::UiSprite SpriteOf(const qe::Texture& texture);
    static bool IsEmpty(const std::shared_ptr<qe::Texture>& texture);
    // Encodes the texture as PNG and writes it atomically.
    static bool WritePng(const qe::Texture& texture, const std::filesystem::path& path);
    // A texture of one colour (tests and placeholders).
    static std::shared_ptr<qe::Texture> Solid(int width, int height, unsigned char r, unsigned char g, unsigned char b);
};

}  // namespace qx
