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
//
// Only watched renderers are filed: those whose object has a behaviour with
// visibility callbacks, and those whose flag has been read. Nobody can tell
// what the others' flags would be, so their bounds are never worked out (a
// vehicle's parts, moving every frame, cost nothing here). A renderer that
// becomes watched after a pass has gone by gets its flag from the last pass's
// views, without callbacks, as if it had been followed all along.
class RendererIndex {
public:
    static RendererIndex& Get();

    struct View {
        Frustum frustum;
        uint32_t mask;
    };

    void Add(Renderer* r);
    void Remove(Renderer* r);
    // The renderer's bounds may have changed.
    void MarkDirty(Renderer* r);
    // Whether any of `views` (its culling mask taking the renderer's layer)
    // holds the renderer's bounds as last worked out.
    static bool InAnyView(const Renderer* r, const std::vector<View>& views);
    // Starts following `r` (registered) from now on.
    void Watch(Renderer* r);
    // Brings the bounds of moved and changed renderers up to date.
    void Refresh();
    // The views of the pass that just ran, kept for renderers watched later.
    void EndPass(const std::vector<View>& views);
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
    void Unwatch(Renderer* r);
    // Works out `r`'s flag against the last pass's views, without callbacks.
    void Settle(Renderer* r);
    bool ColumnRange(const Frustum& f, int& c0, int& c1) const;

    std::unordered_map<int, std::vector<Renderer*>> columns_;
    std::vector<Renderer*> wide_;  // too wide for columns, or not finite
    std::vector<Renderer*> dirty_, filing_;
    std::vector<Renderer*> seen_;
    // Extent of everything filed in columns (only ever grows).
    glm::vec3 min_{1e30f}, max_{-1e30f};
    uint32_t stamp_ = 0;
    uint32_t passes_ = 0;
    std::vector<View> lastViews_;
};

}  // namespace qe
