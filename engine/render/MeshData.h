#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace qe {

// A mesh as plain data: built by game code whether or not a renderer exists;
// the renderer uploads it when it draws it. Triangles are index triples per
// sub-mesh (one sub-mesh per material); front faces wind clockwise as seen
// from the camera (left-handed convention).
struct MeshData {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec2> uv2;
    std::vector<glm::vec4> colors;
    std::vector<std::vector<uint32_t>> subMeshes;
    // Bumped whenever the data changes, so the renderer re-uploads it.
    uint32_t version = 0;

    void Clear() {
        vertices.clear(); normals.clear(); uv.clear(); uv2.clear(); colors.clear(); subMeshes.clear();
        ++version;
    }
    // Axis-aligned bounds of the vertices (zero box when empty).
    void Bounds(glm::vec3& min, glm::vec3& max) const {
        if (vertices.empty()) { min = max = glm::vec3(0.0f); return; }
        min = max = vertices[0];
        for (auto& v : vertices) { min = glm::min(min, v); max = glm::max(max, v); }
    }
    // Smooth normals from the triangles.
    void RecalculateNormals();
};

}  // namespace qe
