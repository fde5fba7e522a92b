/*
 * Registers the canvas with the UI system while enabled, works out its scale, and turns the object
 * tree below it into a draw list. Walk goes depth first, parents before children, handing each
 * enabled graphic the opacity, input flags and clip gathered on the way down. Build uses that walk
 * to write the graphics' items, with clip changes between them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInputBridge.h"
#include "engine/ui/UiSystem.h"

namespace qe {

// Rectangles cache which objects carry canvases.
Canvas::Canvas() { RectTransform::StructureChanged(); }
Canvas::~Canvas() { RectTransform::StructureChanged(); }

// The draw list is not copied; the new canvas has an empty one until its first Build.
Canvas::Canvas(const Canvas& o)
    : Behaviour(o), renderMode(o.renderMode), sortingOrder(o.sortingOrder), referenceResolution(o.referenceResolution),
      matchWidthOrHeight(o.matchWidthOrHeight), constantScaleFactor(o.constantScaleFactor), planeDistance(o.planeDistance) {
    RectTransform::StructureChanged();
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Engine::Get().GetSubsystem<UiSystem>().Register(this);
    Engine::Get().GetSubsystem<UiInputBridge>();  // the UI listens to the input layer
}

// Looks the engine and system up with null checks, so disabling during shutdown does nothing when
// either is gone.
void Canvas::OnDisable() {
    if (Engine* e = Engine::current())
        if (auto* s = e->FindSubsystem<UiSystem>()) s->Unregister(this);
}

glm::vec2 Canvas::ScreenSize() {
    if (UiSystem* s = UiSystem::live()) return s->screenSize();
    if (Engine* e = Engine::current()) return e->GetSubsystem<UiSystem>().screenSize();
    return UiSystem::DefaultScreenSize();
}

// With a reference of 800x600 and a 1600x300 screen, the axis scales are 2 and 0.5, in log space 1
// and -1. Matching halfway gives 0, so a factor of 1.0, where a plain average would give 1.25. A
// screen without area returns 1 before the logarithm is taken.
float Canvas::scaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    glm::vec2 s = ScreenSize();
    if (s.x <= 0 || s.y <= 0) return 1.0f;
    // Interpolate in log space so that matching halfway treats both axes alike.
    float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

// The search starts at the parent, so the canvas does not find itself.
bool Canvas::isRootCanvas() const {
    Transform* p = transform()->parent();
    return !p || !p->gameObject()->GetComponentInParent<Canvas>();
}

// The offset puts camera-space canvases below overlays as long as sorting orders differ by less
// than a million: order 5 becomes -999995.
int Canvas::drawOrder() const { return sortingOrder + (renderMode == RenderMode::ScreenSpaceCamera ? -1000000 : 0); }

namespace {
// The state is passed by value, so what one branch adds does not reach its siblings. An inactive
// object ends the walk for its whole subtree.
void WalkNode(GameObject* go, Canvas::WalkState state, const std::function<void(Graphic*, const Canvas::WalkState&)>& visit) {
    if (!go->activeInHierarchy()) return;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) {
        // Outside the UI tree's rectangles nothing is drawn, but children may have rectangles again.
        for (Transform* c : go->transform()->children()) WalkNode(c->gameObject(), state, visit);
        return;
    }
    const RectTransform::Parts& parts = rt->parts();
    // Opacity multiplies down the tree: 0.5 inside 0.5 gives 0.25. A group that ignores its
    // parents starts over with its own values, but the inherited clip stays.
    for (auto* g : parts.groups) {
        if (g->ignoreParentGroups) {
            state.alpha = g->alpha;
            state.interactable = g->interactable;
            state.blocksRaycasts = g->blocksRaycasts;
        } else {
            state.alpha *= g->alpha;
            state.interactable = state.interactable && g->interactable;
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
        }
    }
    // Set before the graphics are visited, so a mask also clips the graphics on its own object.
    // Nested masks can only shrink the area.
    if (parts.mask && parts.mask->enabled()) {
        Rect r = rt->screenRect();
        state.clip = state.clip ? state.clip->Intersect(r) : r;
    }
    for (auto* g : parts.graphics)
        if (g->enabled()) visit(g, state);
    for (Transform* c : go->transform()->children()) WalkNode(c->gameObject(), state, visit);
}
}  // namespace

void Canvas::Walk(const std::function<void(Graphic*, const WalkState&)>& visit) const {
    WalkNode(gameObject(), WalkState{}, visit);
}

// Refills the same list each time, so the returned reference shows the latest Build. A clip item
// is written only when the clip differs from the previous graphic's, which lets neighbours under
// one mask share it.
const DrawList& Canvas::Build() {
    drawList_.Clear();
    drawList_.sortOrder = drawOrder();
    std::optional<Rect> currentClip;
    Walk([&](Graphic* g, const WalkState& s) {
        bool same = (!currentClip && !s.clip) ||
                    (currentClip && s.clip && currentClip->min == s.clip->min && currentClip->max == s.clip->max);
        if (!same) {
            ClipRect c;
            // An empty rectangle would end clipping; a zero-area clip must still hide everything.
            if (s.clip) {
                if (s.clip->empty()) { c.min = {-2, -2}; c.max = {-1, -1}; }
                else { c.min = s.clip->min; c.max = s.clip->max; }
            }
            drawList_.items.emplace_back(c);
            currentClip = s.clip;
        }
        // Skips only this graphic; the walk still reaches its children, where a group may restore
        // the opacity.
        if (s.alpha <= 0.0f) return;
        size_t first = drawList_.items.size();
        g->Populate(drawList_, s.alpha);
        // Applies to just the quads this graphic added. They hold a plain pointer, so the material
        // must stay alive while the list is in use.
        if (g->material)
            for (size_t i = first; i < drawList_.items.size(); ++i)
                if (auto* q = std::get_if<DrawQuad>(&drawList_.items[i])) q->material = g->material.get();
    });
    // Ends a clip left open by the last graphic, so it does not reach past this list.
    if (currentClip) drawList_.items.emplace_back(ClipRect{});
    return drawList_;
}

void Canvas::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, renderMode);
    QE_FIELD(v, sortingOrder);
    QE_FIELD(v, referenceResolution);
    QE_FIELD(v, matchWidthOrHeight);
    QE_FIELD(v, constantScaleFactor);
    QE_FIELD(v, planeDistance);
}

QE_REGISTER_COMPONENT(Canvas);

}  // namespace qe
