/*
 * Builds sprites from textures and converts their pixel rectangles to texture coordinates.
 */
#include "engine/render/Sprite.h"

namespace qe {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, glm::vec4 rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = texture ? std::move(texture) : Texture::White();
    s->rect = rect;
    s->pivot = pivot;
    // Keeps zero or negative values out of the division in size().
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& texturePath, float pixelsPerUnit) {
    auto t = Texture::Load(texturePath);
    glm::vec4 r(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height()));
    return Create(t, r, {0.5f, 0.5f}, pixelsPerUnit);
}

// For rect (32, 0, 32, 64) on a 128 by 64 texture, uvMin is (0.25, 0) and uvMax (0.5, 1). Without
// a texture the divisor is 1, so pixel values come back unchanged.
glm::vec2 Sprite::uvMin() const {
    float w = texture ? static_cast<float>(texture->width()) : 1.0f, h = texture ? static_cast<float>(texture->height()) : 1.0f;
    return {rect.x / w, rect.y / h};
}
glm::vec2 Sprite::uvMax() const {
    float w = texture ? static_cast<float>(texture->width()) : 1.0f, h = texture ? static_cast<float>(texture->height()) : 1.0f;
    return {(rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

}  // namespace qe
