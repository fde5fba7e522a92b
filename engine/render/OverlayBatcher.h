#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/VertexLayout.h"

namespace qe {

class Material;
class Texture;

// Sorts screen-space quads, given in drawing order, into as few draw calls as
// the picture allows. A quad joins the latest batch with its material, texture
// and clip as long as no quad drawn between that batch and it overlaps it:
// blending then sees exactly the pixels it would have seen in order, so the
// picture is the same while texts and panels that alternate share draws.
class OverlayBatcher {
public:
    struct Key {
        const Material* material = nullptr;
        std::shared_ptr<Texture> texture;
        int clip = -1;  // index into the caller's clip rectangles; -1 unclipped
    };
    struct Batch {
        Key key;
        glm::vec2 min{0.0f}, max{0.0f};  // bounds of its quads
        size_t firstQuad = 0;            // its quads, linked through next_
        size_t lastQuad = 0;
        size_t quads = 0;
    };

    void Clear();
    // Corners bottom-left, top-left, top-right, bottom-right, in pixels.
    void Add(const Key& key, const BatchVertex (&corners)[4]);
    const std::vector<Batch>& batches() const { return batches_; }
    size_t quadCount() const { return quads_.size(); }
    // Calls `f(corners)` (a std::array of four vertices) for each quad of a
    // batch, in drawing order.
    template <class F>
    void ForEachQuad(const Batch& b, F&& f) const {
        size_t q = b.firstQuad;
        for (size_t n = 0; n < b.quads; ++n, q = next_[q]) f(quads_[q]);
    }

private:
    template <class F>
    void ForEachQuadIndex(const Batch& b, F&& f) const {
        size_t q = b.firstQuad;
        for (size_t n = 0; n < b.quads; ++n, q = next_[q]) f(q);
    }
    struct Bounds {
        glm::vec2 min, max;
    };
    static bool Overlap(const Bounds& a, glm::vec2 min, glm::vec2 max) {
        return a.min.x < max.x && min.x < a.max.x && a.min.y < max.y && min.y < a.max.y;
    }
    std::vector<Batch> batches_;
    std::vector<std::array<BatchVertex, 4>> quads_;
    std::vector<Bounds> bounds_;
    std::vector<size_t> next_;  // the next quad of the same batch
};

}  // namespace qe
