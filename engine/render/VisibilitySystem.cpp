/*
 * Compares what the enabled cameras see now with each renderer's stored visible flag and reports
 * the differences. A pass gathers the views, asks the index for candidates, updates the flags and
 * the index's seen list, and only then runs callbacks, so these meet finished state. Renderers
 * disabled while seen are told first.
 */
#include "engine/render/VisibilitySystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererIndex.h"

namespace qe {

namespace {
// Collects the receivers before calling any, since a callback may change the component list. Each
// is checked again just before its call, because an earlier one may have removed or disabled it.
void Tell(GameObject* go, bool seen) {
    uint32_t bit = seen ? Callback::BecameVisible : Callback::BecameInvisible;
    if (!(go->callbacks() & bit)) return;
    std::vector<Ref<Behaviour>> receivers;
    for (auto& c : go->components())
        if (c->isBehaviour() && (c->callbacks() & bit)) receivers.emplace_back(static_cast<Behaviour*>(c.get()));
    for (auto& ref : receivers) {
        Behaviour* b = ref.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        if (seen) b->OnBecameVisible();
        else b->OnBecameInvisible();
    }
}
}  // namespace

void VisibilitySystem::UpdateVisibility() {
    views_.clear();
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) views_.push_back({c->frustum(), c->cullingMask});

    // Only renderers that may be in a view, or were in one, can change.
    RendererIndex& index = RendererIndex::Get();
    index.Refresh();
    candidates_.clear();
    index.BeginQuery();
    for (auto& v : views_) index.Query(v.frustum, candidates_);
    // Renderers seen last pass may lie outside every view now; without them their change to
    // invisible would be missed.
    for (Renderer* r : index.seen()) index.Report(r, candidates_);

    // Collect the changes first: callbacks may enable or disable renderers.
    changes_.clear();
    for (Renderer* r : candidates_) {
        if (!r->isActiveAndEnabled()) continue;
        if (RendererIndex::InAnyView(r, views_) != r->visible_) changes_.push_back(r);
    }
    // In the order the renderers were enabled.
    std::sort(changes_.begin(), changes_.end(),
              [](const Renderer* a, const Renderer* b) { return a->registration_ < b->registration_; });
    std::vector<std::pair<Ref<Renderer>, bool>> changes;
    changes.reserve(changes_.size());
    for (Renderer* r : changes_) {
        // Only renderers whose flag disagrees with the views got here, so the new state is the
        // opposite.
        bool seen = !r->visible_;
        r->SetVisibleFlag(seen);
        if (seen) index.seen().push_back(r);
        else std::erase(index.seen(), r);
        changes.emplace_back(Ref<Renderer>(r), seen);
    }
    // Renderers disabled while seen.
    auto hidden = std::move(Renderer::hiddenByDisable());
    // A moved-from list has no guaranteed contents, so it is emptied before callbacks can add to
    // it.
    Renderer::hiddenByDisable().clear();
    for (auto& ref : hidden)
        if (GameObject* go = ref.get()) Tell(go, false);
    index.EndPass(views_);
    for (auto& [ref, seen] : changes)
        if (Renderer* r = ref.get()) Tell(r->gameObject(), seen);
}

}  // namespace qe
