#pragma once
#include <glm/glm.hpp>

namespace qe {

// Six clip planes taken from a view-projection matrix (GL clip space), for
// box tests.
struct Frustum {
    glm::vec4 planes[6];

    static Frustum FromMatrix(const glm::mat4& viewProjection) {
        Frustum f;
        glm::mat4 m = glm::transpose(viewProjection);
        f.planes[0] = m[3] + m[0];
        f.planes[1] = m[3] - m[0];
        f.planes[2] = m[3] + m[1];
        f.planes[3] = m[3] - m[1];
        f.planes[4] = m[3] + m[2];
        f.planes[5] = m[3] - m[2];
        return f;
    }
    // True when the axis-aligned box touches the frustum (conservative).
    bool Intersects(const glm::vec3& min, const glm::vec3& max) const {
        for (const glm::vec4& p : planes) {
            glm::vec3 v(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
            if (glm::dot(glm::vec3(p), v) + p.w < 0) return false;
        }
        return true;
    }
};

}  // namespace qe
