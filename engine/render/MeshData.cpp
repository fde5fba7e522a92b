#include "engine/render/MeshData.h"

namespace qe {

void MeshData::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    for (auto& sub : subMeshes) {
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            // Front faces wind clockwise as seen by a camera looking along +z, so
            // (b - a) x (c - a) points back toward that camera (-z).
            glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        n = len > 0 ? n / len : glm::vec3(0, 0, -1);
    }
    ++version;
}

}  // namespace qe
