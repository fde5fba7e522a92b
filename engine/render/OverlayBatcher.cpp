/*
 * Groups quads into batches by walking back from the newest batch until one matches or an overlap
 * forbids going further. Quads, bounds and links sit in parallel arrays under one index, and each
 * batch is a linked list through them.
 */
#include "engine/render/OverlayBatcher.h"

#include <algorithm>

namespace qe {

void OverlayBatcher::Clear() {
    batches_.clear();
    quads_.clear();
    bounds_.clear();
    next_.clear();
}

void OverlayBatcher::Add(const Key& key, const BatchVertex (&c)[4]) {
    glm::vec2 mn(c[0].position), mx(c[0].position);
    for (int i = 1; i < 4; ++i) {
        mn = glm::min(mn, glm::vec2(c[i].position));
        mx = glm::max(mx, glm::vec2(c[i].position));
    }
    size_t index = quads_.size();
    quads_.push_back({c[0], c[1], c[2], c[3]});
    bounds_.push_back({mn, mx});
    // A placeholder: walks are bounded by the batch's quad count, so the last link is never
    // followed.
    next_.push_back(0);
    // Back through the batches drawn since the latest one with this key: any
    // quad among them that overlaps this one must stay under it.
    Batch* target = nullptr;
    for (size_t b = batches_.size(); b-- > 0;) {
        Batch& batch = batches_[b];
        if (batch.key.material == key.material && batch.key.texture == key.texture && batch.key.clip == key.clip) {
            target = &batch;
            break;
        }
        // The batch box is a cheap first test; only when it overlaps are the single quads checked.
        // Quads that merely share an edge do not overlap.
        if (!Overlap({batch.min, batch.max}, mn, mx)) continue;
        bool blocked = false;
        ForEachQuadIndex(batch, [&](size_t q) { blocked = blocked || Overlap(bounds_[q], mn, mx); });
        if (blocked) break;
    }
    // Either no batch has this key or an overlapping quad blocked the way to it.
    if (!target) {
        Batch nb;
        nb.key = key;
        nb.min = mn;
        nb.max = mx;
        nb.firstQuad = index;
        nb.lastQuad = index;
        nb.quads = 1;
        batches_.push_back(std::move(nb));
        return;
    }
    target->min = glm::min(target->min, mn);
    target->max = glm::max(target->max, mx);
    next_[target->lastQuad] = index;
    target->lastQuad = index;
    ++target->quads;
}

}  // namespace qe
