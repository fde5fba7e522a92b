#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/VertexLayout.h"

namespace qe {

// Collects quads that share a material and texture and draws them with one
// call. The owner flushes when the state changes.
class QuadBatch {
public:
    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Corners in order bottom-left, top-left, top-right, bottom-right.
    void Add(const BatchVertex (&corners)[4]);
    bool empty() const { return vertices_.empty(); }
    size_t quadCount() const { return vertices_.size() / 4; }
    // Draws the collected quads with whatever program is current; returns
    // whether a draw call was made.
    bool Flush();
    static constexpr size_t kMaxQuads = 16384;

private:
    void Create();
    std::vector<BatchVertex> vertices_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace qe
