/*
 * Places a sprite's quad in the world from its size, pivot and the object's transform. WorldBounds
 * wraps the points that WorldCorners computes, so both report failure when no sprite is set.
 * Fields exchanges the sprite as the name of its texture.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace qe {
namespace {
std::shared_ptr<Material> DefaultSpriteMaterial() {
    static auto m = Material::Create("Sprites/Default");
    return m;
}
}  // namespace

SpriteRenderer::SpriteRenderer() {
    materials.push_back(DefaultSpriteMaterial());
    // Flat pictures cast real shadows only when asked to.
    castShadows = false;
}

void SpriteRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    std::string path = sprite && sprite->texture ? sprite->texture->name() : std::string();
    std::string before = path;
    v.AssetField("sprite", path);
    // Reading back an unchanged name keeps the current sprite object; an empty name clears it.
    if (v.IsReading() && path != before) sprite = path.empty() ? nullptr : Sprite::Load(path);
    QE_FIELD(v, color);
    QE_FIELD(v, flipX);
    QE_FIELD(v, flipY);
}

bool SpriteRenderer::WorldCorners(glm::vec3 out[4]) const {
    if (!sprite) return false;
    glm::vec2 size = sprite->size();
    // A 2 by 4 sprite with pivot (0.5, 0.5) spans (-1, -2) to (1, 2), which puts the pivot at the
    // object's origin.
    glm::vec2 lo = -sprite->pivot * size, hi = lo + size;
    glm::mat4 m = transform()->localToWorldMatrix();
    glm::vec2 c[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(c[i], 0.0f, 1.0f));
    return true;
}

bool SpriteRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    glm::vec3 c[4];
    if (!WorldCorners(c)) return false;
    min = max = c[0];
    for (auto& p : c) { min = glm::min(min, p); max = glm::max(max, p); }
    return true;
}

}  // namespace qe

QE_REGISTER_COMPONENT(qe::SpriteRenderer);
