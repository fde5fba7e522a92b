#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace qe {

class Sprite;
struct MeshData;

// A cheaper way to draw a large sprite whose picture is solid at the bottom
// and see-through above an outline (hills, ground layers): the sprite's rect
// cut into vertical strips, each one an opaque core from the bottom edge up to
// just below its first see-through texel (sub-mesh 0, for an opaque material:
// no blending, writes depth so what lies behind is never shaded) and a fringe
// from there up to just above its last visible texel (sub-mesh 1, for a
// blended material). The empty space above the outline is not drawn at all.
class SpriteStrips {
public:
    // The mesh in the sprite's own units (pivot at the origin, as a
    // SpriteRenderer places it), or null when the picture's pixels are not at
    // hand or it has nothing visible.
    static std::shared_ptr<MeshData> Build(const Sprite& sprite, int strips = 64);
    // The opaque core's top edge as an occluder outline (left to right, down
    // to the bottom edge where a strip has no core) and the bottom edge's
    // height: see Renderer::occluderTop. False when the mesh has no core.
    static bool CoreOutline(const MeshData& strips, std::vector<glm::vec3>& top, float& bottom);
};

}  // namespace qe
