/*
 * Works out where UI rectangles lie, both in their own space and on screen. Nearly all geometry
 * queries go through Resolve, which walks a Chain of ancestors from the outermost relevant
 * rectangle down to the one asked about, carrying the parent rectangle and the matrix along.
 * Results are computed anew on each call; what is cached is the look-up of parents, canvases and
 * UI parts, renewed when the shared generation counters move.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace qe {

glm::vec2 TransformPoint2D(const glm::mat3& m, glm::vec2 p) {
    glm::vec3 r = m * glm::vec3(p, 1.0f);
    return {r.x, r.y};
}

// Moves the min edge and leaves the max edge where it is. With pivot 0.5, size 100 and position 0,
// setting -30 gives d = 20, size 80 and position 10, so the edges are -30 and 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
    glm::vec2 d = value - offsetMin();
    sizeDelta -= d;
    anchoredPosition += d * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    glm::vec2 d = value - offsetMax();
    sizeDelta += d;
    anchoredPosition += d * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    glm::vec2 p = parentRect().size();
    // The anchors already supply part of the size: in a parent 400 wide with anchors 0 and 1,
    // asking for 300 stores -100.
    sizeDelta[axis] = size - p[axis] * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

RectTransform::RectTransform(const RectTransform& o)
    : Component(o), anchorMin(o.anchorMin), anchorMax(o.anchorMax), pivot(o.pivot), anchoredPosition(o.anchoredPosition),
      sizeDelta(o.sizeDelta) {
    // The caches are not copied; the new rectangle looks up its own parent and canvas on first
    // use.
    StructureChanged();
}

void RectTransform::Refresh() const {
    const Transform* p = transform()->parent();
    // Reparenting shows up as a changed parent pointer, without a new generation. A reference that
    // was assigned but has died forces a new look-up, while an unassigned one stands for a cached
    // "none".
    if (cachedGeneration_ == structureGeneration_ && p == cachedParent_ &&
        (!cachedParentRect_.assigned() || cachedParentRect_.alive()) && (!cachedCanvas_.assigned() || cachedCanvas_.alive()))
        return;
    cachedGeneration_ = structureGeneration_;
    cachedParent_ = p;
    cachedParentRect_ = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
    cachedCanvas_ = static_cast<Component*>(GetComponent<Canvas>());
}

RectTransform* RectTransform::parentRectTransform() const {
    Refresh();
    return cachedParentRect_.get();
}

const RectTransform::Parts& RectTransform::parts() const {
    // Components are destroyed at the end of the frame, so the lists hold
    // live pointers whenever the generation is unchanged.
    if (cachedPartsGeneration_ != partsGeneration_) {
        // The counter is shared, so a change on one object makes other rectangles rebuild their
        // lists too, each on its next use.
        cachedPartsGeneration_ = partsGeneration_;
        parts_.groups = gameObject()->GetComponents<CanvasGroup>();
        parts_.mask = GetComponent<RectMask>();
        parts_.graphics = gameObject()->GetComponents<Graphic>();
    }
    return parts_;
}

Canvas* RectTransform::ownCanvas() const {
    Refresh();
    return static_cast<Canvas*>(cachedCanvas_.get());
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // Keeps overwriting the result on the way up, so the outermost canvas wins.
    for (const RectTransform* r = this; r; r = r->parentRectTransform())
        if (auto* c = r->ownCanvas()) found = c;
    return found;
}

namespace {
// The rectangles from this one up to the outermost one, nearest first, and
// the index of the outermost that carries a canvas (it covers the screen),
// or -1. One walk up keeps the geometry below linear in the depth.
struct Chain {
    // The first 16 levels need no heap allocation; deeper ones go to `more`, where level 16 is
    // more[0].
    static constexpr int kInline = 16;
    const RectTransform* items[kInline];
    std::vector<const RectTransform*> more;
    int count = 0;
    int driving = -1;

    explicit Chain(const RectTransform* r) {
        for (; r; r = r->parentRectTransform()) {
            if (count < kInline) items[count] = r;
            else more.push_back(r);
            if (r->ownCanvas()) driving = count;
            ++count;
        }
    }
    const RectTransform* at(int i) const { return i < kInline ? items[i] : more[static_cast<size_t>(i - kInline)]; }
};

// The local rectangle of a rectangle inside a parent rectangle.
Rect ChildRect(const RectTransform* r, const Rect& p) {
    glm::vec2 a0 = p.min + r->anchorMin * p.size();
    glm::vec2 a1 = p.min + r->anchorMax * p.size();
    glm::vec2 size = (a1 - a0) + r->sizeDelta;
    // The origin is the pivot: size 100 with pivot 0.25 spans -25 to 75.
    return Rect{-r->pivot * size, (glm::vec2(1.0f) - r->pivot) * size};
}

// Rectangle (and, with `matrix`, local-to-screen transform) of the chain's first element.
Rect Resolve(const Chain& chain, glm::mat3* matrix) {
    Rect parent{{0, 0}, Canvas::ScreenSize()};
    glm::mat3 m(1.0f);
    // Ancestors above the driving canvas are ignored. Without a canvas, the outermost rectangle is
    // laid out inside the screen.
    int top = chain.driving >= 0 ? chain.driving : chain.count - 1;
    for (int i = top; i >= 0; --i) {
        const RectTransform* r = chain.at(i);
        Rect own;
        if (i == chain.driving) {
            // A canvas with no canvas above it covers the screen.
            float f = r->ownCanvas()->scaleFactor();
            // On a 1920x1080 screen a factor of 2 gives a 960x540 canvas, and the matrix scales
            // back to pixels. The canvas's own anchors, rotation and scale are not used.
            own = Rect{{0, 0}, Canvas::ScreenSize() / f};
            m = glm::mat3(glm::vec3(f, 0, 0), glm::vec3(0, f, 0), glm::vec3(0, 0, 1));
        } else {
            own = ChildRect(r, parent);
            // The child's matrix goes on the right so that it applies first, then its ancestors'.
            // Needs `parent` before it is replaced below.
            if (matrix) m = m * r->localToParentOf(parent);
        }
        parent = own;
    }
    if (matrix) *matrix = m;
    return parent;
}
}  // namespace

Rect RectTransform::parentRect() const {
    if (RectTransform* p = parentRectTransform()) return p->rect();
    return Rect{{0, 0}, Canvas::ScreenSize()};
}

Rect RectTransform::rect() const { return Resolve(Chain(this), nullptr); }
Rect RectTransform::rect(glm::mat3& toScreen) const { return Resolve(Chain(this), &toScreen); }

glm::mat3 RectTransform::localToParentOf(const Rect& p) const {
    glm::vec2 a0 = p.min + anchorMin * p.size();
    glm::vec2 a1 = p.min + anchorMax * p.size();
    // The pivot point between the anchors, plus the offset: anchors 0 and 1 across 0..400 with
    // pivot 0.25 start from 100.
    glm::vec2 pos = a0 + (a1 - a0) * pivot + anchoredPosition;
    const glm::quat& q = transform()->localRotation();
    // An unrotated object skips the Euler conversion; for others the z angle alone counts.
    float angle = (q.x == 0 && q.y == 0 && q.z == 0) ? 0.0f : glm::radians(transform()->localEulerAngles().z);
    glm::vec3 s = transform()->localScale();
    float c = std::cos(angle), sn = std::sin(angle);
    // Column-major: translate * rotate * scale.
    return glm::mat3(glm::vec3(c * s.x, sn * s.x, 0), glm::vec3(-sn * s.y, c * s.y, 0), glm::vec3(pos, 1));
}

glm::mat3 RectTransform::localToScreen() const {
    glm::mat3 m;
    Resolve(Chain(this), &m);
    return m;
}

void RectTransform::GetScreenCorners(glm::vec2 out[4]) const {
    glm::mat3 m;
    Rect r = Resolve(Chain(this), &m);
    out[0] = TransformPoint2D(m, r.min);
    out[1] = TransformPoint2D(m, {r.min.x, r.max.y});
    out[2] = TransformPoint2D(m, r.max);
    out[3] = TransformPoint2D(m, {r.max.x, r.min.y});
}

Rect RectTransform::screenRect() const {
    glm::vec2 c[4];
    GetScreenCorners(c);
    // Takes bounds over all four corners because rotation or negative scale can make any of them
    // the extreme one.
    Rect r{c[0], c[0]};
    for (auto& p : c) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screenPoint) const {
    glm::mat3 m = localToScreen();
    // A scale of zero on an axis leaves no inverse, so a far-off point is returned that misses any
    // ordinary rectangle.
    if (std::abs(glm::determinant(m)) < 1e-12f) return glm::vec2(1e30f);
    return TransformPoint2D(glm::inverse(m), screenPoint);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    glm::mat3 m;
    Rect r = Resolve(Chain(this), &m);
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    // Tested in local space, so a rotated rectangle is hit by its true shape and not by its screen
    // bounds.
    return r.Contains(TransformPoint2D(glm::inverse(m), screenPoint));
}

void RectTransform::Fields(FieldVisitor& v) {
    QE_FIELD(v, anchorMin);
    QE_FIELD(v, anchorMax);
    QE_FIELD(v, pivot);
    QE_FIELD(v, anchoredPosition);
    QE_FIELD(v, sizeDelta);
}

QE_REGISTER_COMPONENT(RectTransform);

}  // namespace qe
