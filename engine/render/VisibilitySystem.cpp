#include "engine/render/VisibilitySystem.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace qe {

void VisibilitySystem::UpdateVisibility() {
    struct View {
        Frustum frustum;
        uint32_t mask;
    };
    std::vector<View> views;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) views.push_back({c->frustum(), c->cullingMask});

    // Collect the changes first: callbacks may enable or disable renderers.
    std::vector<std::pair<Ref<Renderer>, bool>> changes;
    for (Renderer* r : Renderer::all()) {
        if (!r->isActiveAndEnabled()) continue;
        bool seen = false;
        glm::vec3 mn, mx;
        if (r->WorldBounds(mn, mx)) {
            uint32_t bit = 1u << (r->gameObject()->layer() & 31);
            for (auto& v : views)
                if ((v.mask & bit) && v.frustum.Intersects(mn, mx)) { seen = true; break; }
        }
        if (seen != r->isVisible()) {
            r->SetVisibleFlag(seen);
            changes.emplace_back(Ref<Renderer>(r), seen);
        }
    }
    // Renderers disabled while seen.
    auto hidden = std::move(Renderer::hiddenByDisable());
    Renderer::hiddenByDisable().clear();
    for (auto& ref : hidden) {
        GameObject* go = ref.get();
        if (!go) continue;
        for (Behaviour* b : go->GetComponents<Behaviour>())
            if (b->isActiveAndEnabled()) b->OnBecameInvisible();
    }
    for (auto& [ref, seen] : changes) {
        Renderer* r = ref.get();
        if (!r) continue;
        for (Behaviour* b : r->gameObject()->GetComponents<Behaviour>()) {
            if (!b->isActiveAndEnabled()) continue;
            if (seen) b->OnBecameVisible();
            else b->OnBecameInvisible();
        }
    }
}

}  // namespace qe
