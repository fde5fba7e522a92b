/*
 * Files watched renderers by the x columns their world bounds touch, so a camera query looks at a
 * few lists instead of the whole scene. MarkDirty queues a renderer; Refresh picks up changed
 * watch states and pictures, then empties the queue through File, which computes bounds and
 * columns. Query depends on that, so Refresh comes before the queries of a pass, BeginQuery before
 * the first of them and EndPass after the last. Renderers are held as raw pointers, so Remove must
 * run before one is destroyed.
 */
#include "engine/render/RendererIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace qe {

RendererIndex& RendererIndex::Get() {
    static RendererIndex index;
    return index;
}

// Resets the bookkeeping without touching the lists, so a renderer still filed must go through
// Remove first or its old entries stay behind. `watched_` has to be false before Watch, which
// otherwise returns at once.
void RendererIndex::Add(Renderer* r) {
    r->hasBounds_ = false;
    r->column0_ = 1;
    r->column1_ = 0;
    r->wide_ = false;
    r->queued_ = false;
    r->watched_ = false;
    r->addedPass_ = passes_;
    if (r->watchedByCall_) Watch(r);
}

void RendererIndex::Watch(Renderer* r) {
    if (r->watched_) return;
    // Set before MarkDirty, which ignores renderers that are not watched.
    r->watched_ = true;
    // Registered since the last pass: its flag is still rightly unset.
    if (r->addedPass_ == passes_) MarkDirty(r);
    else Settle(r);
}

void RendererIndex::Unwatch(Renderer* r) {
    r->watched_ = false;
    Remove(r);
}

bool RendererIndex::InAnyView(const Renderer* r, const std::vector<View>& views) {
    if (!r->hasBounds_) return false;
    // The mask keeps the shift within 0 to 31; a shift by 32 or more would be undefined.
    uint32_t bit = 1u << (r->gameObject()->layer() & 31);
    for (auto& v : views)
        if ((v.mask & bit) && v.frustum.Intersects(r->boundsMin_, r->boundsMax_)) return true;
    return false;
}

void RendererIndex::Settle(Renderer* r) {
    File(r);
    bool seen = r->isActiveAndEnabled() && InAnyView(r, lastViews_);
    if (seen == r->visible_) return;
    r->visible_ = seen;
    // `seen_` changes only together with the flag, so a renderer is not added twice here.
    if (seen) seen_.push_back(r);
    else std::erase(seen_, r);
}

void RendererIndex::EndPass(const std::vector<View>& views) {
    lastViews_ = views;
    // From here on, renderers registered earlier no longer match `passes_`, and Watch settles them
    // against `lastViews_` at once.
    ++passes_;
}

void RendererIndex::Remove(Renderer* r) {
    Unfile(r);
    if (r->queued_) {
        std::erase(dirty_, r);
        r->queued_ = false;
    }
    std::erase(seen_, r);
}

void RendererIndex::MarkDirty(Renderer* r) {
    if (r->queued_ || !r->watched_) return;
    r->queued_ = true;
    dirty_.push_back(r);
}

void RendererIndex::Unfile(Renderer* r) {
    if (r->wide_) {
        std::erase(wide_, r);
        r->wide_ = false;
    }
    // Runs zero times for the empty range 1 to 0, so unfiling a renderer that is in no column is
    // harmless.
    for (int c = r->column0_; c <= r->column1_; ++c) {
        auto it = columns_.find(c);
        if (it == columns_.end()) continue;
        std::erase(it->second, r);
        if (it->second.empty()) columns_.erase(it);
    }
    r->column0_ = 1;
    r->column1_ = 0;
}

void RendererIndex::File(Renderer* r) {
    glm::vec3 mn, mx;
    // The world pose first, so that later moves report themselves again even
    // when there is nothing to draw now.
    (void)r->transform()->localToWorldMatrix();
    // Recorded along with the bounds, even when there are none, so PictureChanged compares against
    // the state these bounds came from.
    r->picture_ = r->CurrentPicture();
    r->hasBounds_ = r->WorldBounds(mn, mx);
    if (!r->hasBounds_) {
        Unfile(r);
        return;
    }
    r->boundsMin_ = mn;
    r->boundsMax_ = mx;
    bool finite = std::isfinite(mn.x) && std::isfinite(mn.y) && std::isfinite(mn.z) && std::isfinite(mx.x) &&
                  std::isfinite(mx.y) && std::isfinite(mx.z);
    // With columns 16 wide, a box from x = -20 to 40 gives floor(-1.25) = -2 and floor(2.5) = 2,
    // so it is filed in five columns. Floor, unlike a plain cast, keeps negative positions in the
    // right column.
    double c0 = std::floor(static_cast<double>(mn.x) / kColumnWidth);
    double c1 = std::floor(static_cast<double>(mx.x) / kColumnWidth);
    // Tested on doubles before the casts below, since converting NaN or a huge value to int is
    // undefined.
    if (!finite || !(c1 - c0 < kMaxColumns) || std::fabs(c0) > 1e8 || std::fabs(c1) > 1e8) {
        if (!r->wide_) {
            // Must precede setting `wide_`, because Unfile clears that flag.
            Unfile(r);
            r->wide_ = true;
            wide_.push_back(r);
        }
        return;
    }
    int n0 = static_cast<int>(c0), n1 = static_cast<int>(c1);
    // Grown before the early return: a move in y or z can keep the same columns yet still widen
    // the extent ColumnRange relies on.
    min_ = glm::min(min_, mn);
    max_ = glm::max(max_, mx);
    if (!r->wide_ && n0 == r->column0_ && n1 == r->column1_) return;
    Unfile(r);
    for (int c = n0; c <= n1; ++c) columns_[c].push_back(r);
    r->column0_ = n0;
    r->column1_ = n1;
}

bool RendererIndex::PictureChanged(const Renderer* r) {
    const Renderer::Picture& was = r->picture_;
    switch (r->stampKind_) {
        case Renderer::StampKind::Sprite: {
            const Sprite* sp = static_cast<const SpriteRenderer*>(r)->sprite.get();
            if (sp != was.source) return true;
            // Bit for bit: a few word compares per renderer and frame.
            return sp && (std::memcmp(&sp->rect, &was.rect, sizeof sp->rect) != 0 ||
                          std::memcmp(&sp->pivot, &was.pivot, sizeof sp->pivot) != 0 ||
                          std::memcmp(&sp->pixelsPerUnit, &was.pixelsPerUnit, sizeof sp->pixelsPerUnit) != 0);
        }
        case Renderer::StampKind::Mesh: {
            const MeshData* m = static_cast<const MeshRenderer*>(r)->meshData();
            if (m != was.source) return true;
            // Has to match how CurrentPicture packs `detail`: version 3 with 24 vertices gives
            // 0x300000018.
            return m && ((static_cast<uint64_t>(m->version) << 32) ^ m->vertices.size()) != was.detail;
        }
        default:
            // A live picture never equals another, so live particles are filed again at every
            // Refresh.
            return !(r->CurrentPicture() == was);
    }
}

void RendererIndex::Refresh() {
    constexpr uint32_t kHeard = Callback::BecameVisible | Callback::BecameInvisible;
    for (Renderer* r : Renderer::all()) {
        if (!r->watchedByCall_ && !(r->gameObject()->callbacks() & kHeard)) {
            if (r->watched_) Unwatch(r);
            continue;
        }
        if (!r->watched_) Watch(r);
        // Pictures that changed without a move.
        else if (!r->queued_ && PictureChanged(r)) MarkDirty(r);
    }
    // Swapping lets a renderer marked during File land in `dirty_` for the next Refresh instead of
    // changing the list being walked. `queued_` is cleared before File for the same reason.
    filing_.swap(dirty_);
    for (Renderer* r : filing_) {
        r->queued_ = false;
        File(r);
    }
    filing_.clear();
}

// Both `stamp_` and `reported_` start at 0, so a new renderer counts as already reported until the
// first set begins.
void RendererIndex::BeginQuery() { ++stamp_; }

void RendererIndex::Report(Renderer* r, std::vector<Renderer*>& out) {
    if (r->reported_ == stamp_) return;
    r->reported_ = stamp_;
    out.push_back(r);
}

// A box inside the filed extent passes a plane with normal n only if its x
// range reaches the bound that the plane sets on x over that extent; the
// bounds of all planes together give the columns to look in.
bool RendererIndex::ColumnRange(const Frustum& f, int& c0, int& c1) const {
    if (min_.x > max_.x) return false;  // nothing filed
    auto far = [](float a, float b) { return std::max(std::fabs(static_cast<double>(a)), std::fabs(static_cast<double>(b))); };
    const double ex = far(min_.x, max_.x), ey = far(min_.y, max_.y), ez = far(min_.z, max_.z);
    double lo = -INFINITY, hi = INFINITY;
    for (const glm::vec4& p : f.planes) {
        double nx = p.x, ny = p.y, nz = p.z, w = p.w;
        if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz) || !std::isfinite(w)) {
            lo = -INFINITY;
            hi = INFINITY;
            break;
        }
        // Such a plane sets no limit on x, and dividing by nx below would fail.
        if (nx == 0.0) continue;
        // Takes the y and z of the extent that favour passing, so no box that could pass is ruled
        // out. A plane with normal (1, 0, 0) and w = -32 gives rest = -32 and bound = 32: only
        // boxes reaching about x = 31, after slack, are looked at.
        double rest = w + ny * (ny >= 0 ? max_.y : min_.y) + nz * (nz >= 0 ? max_.z : min_.z);
        // The plane test runs in single precision: allow for its rounding.
        double slack = 1.0 + 1e-5 * (std::fabs(w) + std::fabs(nx) * ex + std::fabs(ny) * ey + std::fabs(nz) * ez) /
                                 std::fabs(nx);
        double bound = -rest / nx;
        if (nx > 0) lo = std::max(lo, bound - slack);  // the box's max x must reach it
        else hi = std::min(hi, bound + slack);         // the box's min x must reach it
    }
    // Crossed bounds are read as the span between them rather than as empty. Clamping to the
    // extent also removes infinities before the int casts.
    double a = std::max(std::min(lo, hi), static_cast<double>(min_.x));
    double b = std::min(std::max(lo, hi), static_cast<double>(max_.x));
    if (a > b) return false;
    c0 = static_cast<int>(std::floor(a / kColumnWidth));
    c1 = static_cast<int>(std::floor(b / kColumnWidth));
    return true;
}

void RendererIndex::Query(const Frustum& frustum, std::vector<Renderer*>& out) {
    // Wide boxes are not part of the filed extent, so they are reported before ColumnRange can end
    // the query.
    for (Renderer* r : wide_) Report(r, out);
    int c0, c1;
    if (!ColumnRange(frustum, c0, c1)) return;
    // When the range covers more columns than are in use, walking the map is shorter: for columns
    // 0 to 999 with 40 filled, 40 checks replace 1000 lookups.
    if (static_cast<size_t>(c1 - c0) + 1 > columns_.size()) {
        for (auto& [c, list] : columns_)
            if (c >= c0 && c <= c1)
                for (Renderer* r : list) Report(r, out);
        return;
    }
    for (int c = c0; c <= c1; ++c) {
        auto it = columns_.find(c);
        if (it == columns_.end()) continue;
        for (Renderer* r : it->second) Report(r, out);
    }
}

}  // namespace qe
