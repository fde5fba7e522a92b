#pragma once
#include <glm/glm.hpp>

namespace qe {

// Vertex formats and the attribute locations every built-in shader uses:
// 0 position, 1 normal, 2 uv, 3 uv2, 4 colour.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec2 uv2;
    glm::vec4 color;
};

// Batched quads (sprites, particles, UI): already in world or screen space.
struct BatchVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::u8vec4 color;
};

struct VertexLayout {
    // Attribute pointers for the bound buffer.
    static void SetupMesh();
    static void SetupBatch();
};

}  // namespace qe
