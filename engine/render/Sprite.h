#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace qe {

// A rectangle of a texture drawn as a quad: `rect` in texture pixels (origin
// bottom-left), `pivot` in 0-1 of the rect, `pixelsPerUnit` texture pixels per
// world unit.
class Sprite {
public:
    std::shared_ptr<Texture> texture;
    glm::vec4 rect{0, 0, 0, 0};   // x, y, width, height
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, glm::vec4 rect,
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // The whole of a content picture.
    static std::shared_ptr<Sprite> Load(const std::string& texturePath, float pixelsPerUnit = 100.0f);

    // Size in world units.
    glm::vec2 size() const { return glm::vec2(rect.z, rect.w) / pixelsPerUnit; }
    // Texture coordinates of the bottom-left and top-right corners.
    glm::vec2 uvMin() const;
    glm::vec2 uvMax() const;
};

}  // namespace qe
