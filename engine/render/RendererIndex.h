#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Frustum.h"

namespace qe {

class Renderer;

// The enabled renderers filed by the x range of their world bounds in
// columns, so the visibility pass looks only at what could be in a camera's
// view. Bounds are worked out again only for renderers that moved (their
// transform or a parent's, or their layer), were enabled, or whose picture
// changed (sprite, mesh, text, live particles), so the pass costs what is
// near the cameras rather than what the scene holds.
class RendererIndex {
public:
    static RendererIndex& Get();

    void Add(Renderer* r);
    void Remove(Renderer* r);
    // The renderer's bounds may have changed.
    void MarkDirty(Renderer* r);
    // Brings the bounds of moved and changed renderers up to date.
    void Refresh();
    // Starts a set of queries: a renderer is reported once per set.
    void BeginQuery();
    // Adds to `out` every renderer whose bounds can pass `frustum`'s plane
    // test (and a few that cannot) and that this set has not reported yet.
    void Query(const Frustum& frustum, std::vector<Renderer*>& out);
    // Adds `r` to `out` unless this set has reported it already.
    void Report(Renderer* r, std::vector<Renderer*>& out);
    // Renderers whose visible flag is set.
    std::vector<Renderer*>& seen() { return seen_; }

private:
    static constexpr float kColumnWidth = 16.0f;
    static constexpr int kMaxColumns = 256;  // wider boxes are always looked at

    // Whether what `r` draws differs from its picture when last filed; the
    // same answer as comparing CurrentPicture, without building one.
    static bool PictureChanged(const Renderer* r);
    void File(Renderer* r);
    void Unfile(Renderer* r);
    bool ColumnRange(const Frustum& f, int& c0, int& c1) const;

    std::unordered_map<int, std::vector<Renderer*>> columns_;
    std::vector<Renderer*> wide_;  // too wide for columns, or not finite
    std::vector<Renderer*> dirty_, filing_;
    std::vector<Renderer*> seen_;
    // Extent of everything filed in columns (only ever grows).
    glm::vec3 min_{1e30f}, max_{-1e30f};
    uint32_t stamp_ = 0;
};

}  // namespace qe
