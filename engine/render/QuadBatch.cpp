/*
 * Gathers quad corners on the CPU and draws them in chunks through one fixed index buffer. GL
 * objects are made at the first Flush with a live context and again when the context generation
 * changes.
 */
#include "engine/render/QuadBatch.h"

#include "engine/render/GL.h"
#include "engine/render/GpuContext.h"

namespace qe {

QuadBatch::~QuadBatch() {
    // Names from an earlier context generation are not deleted, because they could now belong to
    // other objects.
    if (vao_ && GpuContext::alive() && generation_ == GpuContext::generation()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
}

void QuadBatch::Add(const BatchVertex (&c)[4]) { vertices_.insert(vertices_.end(), c, c + 4); }

void QuadBatch::Create() {
    generation_ = GpuContext::generation();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array is bound first so that it records both the vertex layout and the index
    // buffer bound below.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    VertexLayout::SetupBatch();
    std::vector<uint16_t> idx;
    idx.reserve(kMaxQuads * 6);
    for (size_t q = 0; q < kMaxQuads; ++q) {
        // kMaxQuads is 16384, so the highest index is 65535, the largest a uint16_t holds. Quad 1
        // gives 4, 5, 6, 4, 6, 7.
        auto b = static_cast<uint16_t>(q * 4);
        idx.insert(idx.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                               static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
                 GL_STATIC_DRAW);
}

bool QuadBatch::Flush() {
    if (vertices_.empty()) return false;
    if (!GpuContext::alive()) {
        // Dropped so that quads do not pile up without GL.
        vertices_.clear();
        return false;
    }
    if (!vao_ || generation_ != GpuContext::generation()) Create();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    bool drew = false;
    // Each chunk is uploaded to the buffer's start, so the same indices fit it: 20000 quads draw
    // as 16384 and then 3616.
    for (size_t first = 0; first < vertices_.size(); first += kMaxQuads * 4) {
        size_t n = std::min(vertices_.size() - first, kMaxQuads * 4);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(BatchVertex)), &vertices_[first],
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
        drew = true;
    }
    vertices_.clear();
    return drew;
}

}  // namespace qe
