#pragma once
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace qe {

// Draws a sprite as a quad in the object's x-y plane, tinted by `color`.
// Sprites sharing a material and texture are drawn together in one batch.
class SpriteRenderer final : public Renderer {
    QE_COMPONENT(SpriteRenderer)

    SpriteRenderer();
    SpriteRenderer(const SpriteRenderer&) = default;

    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1.0f};
    bool flipX = false;
    bool flipY = false;

    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    Kind kind() const override { return Kind::Sprite; }
    void Fields(FieldVisitor& v) override;

    // The four corners in world space (bottom-left, top-left, top-right, bottom-right).
    bool WorldCorners(glm::vec3 out[4]) const;
};

}  // namespace qe
