/*
 * Keeps a GPU copy of a mesh and draws its submeshes from it. Bind creates the GL objects when
 * needed, uploads the mesh if it differs from the last upload, and leaves the vertex array bound.
 * The draw calls rely on that binding and on the index ranges Bind recorded, so a successful Bind
 * must come first.
 */
#include "engine/render/MeshBuffer.h"

#include <algorithm>

#include "engine/render/GL.h"
#include "engine/render/GpuContext.h"
#include "engine/render/MeshData.h"
#include "engine/render/VertexLayout.h"

namespace qe {

MeshBuffer::~MeshBuffer() { Release(); }

void MeshBuffer::Release() {
    // Ids are deleted only in the context that made them; in another one the same numbers could
    // name unrelated objects.
    if (vao_ && GpuContext::alive() && generation_ == GpuContext::generation()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
    uploaded_ = nullptr;
}

bool MeshBuffer::Bind(const MeshData& mesh) {
    if (!GpuContext::alive() || mesh.vertices.empty()) return false;
    // The old ids died with their context, so they are forgotten and everything is created and
    // uploaded again.
    if (vao_ && generation_ != GpuContext::generation()) {
        vao_ = vbo_ = ibo_ = 0;
        uploaded_ = nullptr;
    }
    if (!vao_) {
        generation_ = GpuContext::generation();
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // The vertex array records this binding, so later index uploads need only the vertex array
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        VertexLayout::SetupMesh();
    } else {
        glBindVertexArray(vao_);
    }
    // Changes are noticed by address and version alone, so a mesh edited without a new version
    // keeps its old GPU copy.
    if (uploaded_ != &mesh || version_ != mesh.version) {
        size_t n = mesh.vertices.size();
        std::vector<MeshVertex> verts(n);
        for (size_t i = 0; i < n; ++i) {
            MeshVertex& v = verts[i];
            v.position = mesh.vertices[i];
            v.normal = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 0, -1);
            v.uv = i < mesh.uv.size() ? mesh.uv[i] : glm::vec2(0);
            // Falls back to the first UV set, which must therefore be filled in before this.
            v.uv2 = i < mesh.uv2.size() ? mesh.uv2[i] : v.uv;
            v.color = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1);
        }
        std::vector<uint32_t> indices;
        ranges_.clear();
        for (auto& sub : mesh.subMeshes) {
            Range r{static_cast<uint32_t>(indices.size()), 0};
            for (size_t i = 0; i + 2 < sub.size(); i += 3) {
                // Triangles naming missing vertices are dropped rather than read out of range.
                if (sub[i] >= n || sub[i + 1] >= n || sub[i + 2] >= n) continue;
                indices.insert(indices.end(), {sub[i], sub[i + 1], sub[i + 2]});
            }
            r.count = static_cast<uint32_t>(indices.size()) - r.first;
            // Empty ranges are kept too, so that range numbers match submesh numbers.
            ranges_.push_back(r);
        }
        // Unlike the index buffer, this binding is not part of the vertex array and must be made
        // again.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        uploaded_ = &mesh;
        version_ = mesh.version;
    }
    return true;
}

void MeshBuffer::DrawSubMesh(size_t index) const {
    if (index >= ranges_.size() || ranges_[index].count == 0) return;
    // The offset is in bytes: a range starting at index 300 begins at byte 1200.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ranges_[index].count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(ranges_[index].first) * sizeof(uint32_t)));
}

void MeshBuffer::DrawSubMeshPart(size_t index, uint32_t first, uint32_t count) const {
    if (index >= ranges_.size() || first >= ranges_[index].count) return;
    // Both values count indices, not triangles. In a range of 12, first 9 and count 6 draw 3; the
    // check above keeps the subtraction from wrapping.
    count = std::min(count, ranges_[index].count - first);
    if (count == 0) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(ranges_[index].first + first) * sizeof(uint32_t)));
}

}  // namespace qe
