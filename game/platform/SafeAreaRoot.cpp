#include "game/platform/SafeAreaRoot.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/platform/SafeArea.h"
#include "game/platform/SafeAreaListener.h"

namespace qx {
namespace {
// Layers inside layers deeper than this are placed as ordinary panels.
constexpr int kMaxLayerDepth = 4;

bool CoversScreen(glm::vec2 min, glm::vec2 max, const qe::RectTransform& r) {
    return min == glm::vec2(0, 0) && max == glm::vec2(1, 1) && r.offsetMin() == glm::vec2(0, 0) &&
           r.offsetMax() == glm::vec2(0, 0);
}
}  // namespace

void SafeAreaRoot::OnEnable() {
    if (subscription_) SafeAreaListener::RemoveOnAnchorsChanged(subscription_);
    qe::Ref<SafeAreaRoot> self(this);
    subscription_ = SafeAreaListener::AddOnAnchorsChanged([self](glm::vec2 min, glm::vec2 max) {
        if (self) self->OnSafeAreaChanged(min, max);
    });
}

void SafeAreaRoot::OnDisable() {
    if (subscription_) SafeAreaListener::RemoveOnAnchorsChanged(subscription_);
    subscription_ = 0;
}

void SafeAreaRoot::OnSafeAreaChanged(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
    Place(true);
}

// Panels added or re-anchored since the last frame.
void SafeAreaRoot::LateUpdate() {
    // A safe area that is the whole screen maps every panel onto itself: the
    // walk would change nothing, and the next change of the safe area redoes
    // every panel, taking anchors set meanwhile as their layout.
    if (anchorMin == glm::vec2(0.0f, 0.0f) && anchorMax == glm::vec2(1.0f, 1.0f)) return;
    Place(false);
}

SafeAreaRoot::Placed* SafeAreaRoot::Find(const qe::RectTransform* rect) {
    // Panels come in the order they were filed: look after the last one found
    // first. Dead panels were dropped before the walk, so addresses are unique.
    const size_t n = placed_.size();
    for (size_t k = 0; k < n; ++k) {
        size_t i = (findFrom_ + k) % n;
        if (placed_[i].raw == rect) {
            findFrom_ = i + 1;
            return &placed_[i];
        }
    }
    return nullptr;
}

void SafeAreaRoot::Place(bool all) {
    std::erase_if(placed_, [](const Placed& p) { return !p.rect; });
    for (Placed& p : placed_) p.raw = p.rect.get();  // a copy's handles point at the copy's panels
    PlaceChildren(gameObject()->transform(), 0, all);
}

void SafeAreaRoot::PlaceChildren(qe::Transform* parent, int depth, bool all) {
    for (qe::Transform* child : parent->children()) {
        qe::GameObject* go = child->gameObject();
        auto* rect = go->GetComponent<qe::RectTransform>();
        if (!rect || go->GetComponent<SafeArea>()) continue;
        Placed* p = Find(rect);
        if (!p) {
            placed_.push_back({qe::Ref<qe::RectTransform>(rect), rect, rect->anchorMin, rect->anchorMax, {}, {}});
            p = &placed_.back();
        } else if (rect->anchorMin != p->appliedMin || rect->anchorMax != p->appliedMax) {
            // Code placed the panel anew: that is its layout now.
            p->layoutMin = rect->anchorMin;
            p->layoutMax = rect->anchorMax;
        } else if (!all) {
            if (CoversScreen(p->layoutMin, p->layoutMax, *rect) && depth < kMaxLayerDepth)
                PlaceChildren(child, depth + 1, all);
            continue;
        }
        if (CoversScreen(p->layoutMin, p->layoutMax, *rect) && depth < kMaxLayerDepth) {
            p->appliedMin = p->layoutMin;
            p->appliedMax = p->layoutMax;
            PlaceChildren(child, depth + 1, all);
            continue;
        }
        glm::vec2 size = anchorMax - anchorMin;
        p->appliedMin = anchorMin + p->layoutMin * size;
        p->appliedMax = anchorMin + p->layoutMax * size;
        rect->anchorMin = p->appliedMin;
        rect->anchorMax = p->appliedMax;
    }
}

QE_REGISTER_COMPONENT(SafeAreaRoot);

}  // namespace qx
