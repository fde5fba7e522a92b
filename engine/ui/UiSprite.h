#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace qe {

// A region of a renderer texture as images draw it. `border` (left, bottom,
// right, top, in pixels) marks the fixed edges of a nine-slice sprite.
struct UiSprite {
    uint32_t texture = 0;
    glm::vec2 uvMin{0.0f}, uvMax{1.0f};
    glm::vec2 size{0.0f};
    glm::vec4 border{0.0f};
    // Every texel a nine-slice centre reads (filtering included) is opaque
    // white: the centre is drawn as plain colour, without a texture read.
    bool solidCenter = false;

    // Turns a sprite's content path into the texture region; installed by
    // the renderer. Without it, images draw plain colour.
    using Resolver = std::function<UiSprite(const std::string& path)>;
    static void SetResolver(Resolver resolver);
    static UiSprite Resolve(const std::string& path);
};

}  // namespace qe
