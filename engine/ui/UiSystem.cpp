#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace qe {

glm::vec2 UiSystem::DefaultScreenSize() {
    auto& o = LaunchOptions::current();
    return {static_cast<float>(o.width > 0 ? o.width : 1280), static_cast<float>(o.height > 0 ? o.height : 720)};
}

glm::vec2 UiSystem::screenSize() const {
    if (screenSize_.x > 0 && screenSize_.y > 0) return screenSize_;
    int w = Screen::width(), h = Screen::height();
    if (w > 0 && h > 0) return {static_cast<float>(w), static_cast<float>(h)};
    return DefaultScreenSize();
}

void UiSystem::Register(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void UiSystem::Unregister(Canvas* c) { std::erase(canvases_, c); }
void UiSystem::Register(LayoutGroup* g) {
    if (std::find(layoutGroups_.begin(), layoutGroups_.end(), g) == layoutGroups_.end()) layoutGroups_.push_back(g);
}
void UiSystem::Unregister(LayoutGroup* g) { std::erase(layoutGroups_, g); }

std::vector<Canvas*> UiSystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->drawOrder() < b->drawOrder(); });
    return out;
}

namespace {
int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}
}  // namespace

void UiSystem::UpdateLayout() {
    std::vector<LayoutGroup*> groups;
    for (LayoutGroup* g : layoutGroups_)
        if (g->isActiveAndEnabled()) groups.push_back(g);
    std::stable_sort(groups.begin(), groups.end(),
                     [](LayoutGroup* a, LayoutGroup* b) { return Depth(a->transform()) > Depth(b->transform()); });
    for (LayoutGroup* g : groups) g->SetLayout();
    // Positions of nested groups depend on their parents' placement, sizes on
    // their children's: a second pass from the top settles both.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->SetLayout();
}

std::vector<UiSystem::Hit> UiSystem::Raycast(glm::vec2 p) {
    UpdateLayout();
    std::vector<Hit> hits;
    auto canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<Hit> inCanvas;
        (*it)->Walk([&](Graphic* g, const Canvas::WalkState& s) {
            if (!g->raycastTarget || !s.blocksRaycasts) return;
            if (s.clip && !s.clip->Contains(p)) return;
            if (g->Raycast(p)) inCanvas.push_back({g, s.interactable});
        });
        // Later graphics draw on top.
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return hits;
}

void UiSystem::Update() { UpdateLayout(); }

void UiSystem::Render() {
    // The UI toolkit is the only client of the queue; lists left from a
    // frame nobody drew are dropped here.
    DrawListQueue::Clear();
    // Without a renderer that draws (--no-render, tools, a window that did not
    // open) the lists would be thrown away unread: build none. Layout already
    // ran in Update for the game logic that reads it.
    Engine* engine = Engine::current();
    auto* render = engine ? engine->FindSubsystem<RenderSystem>() : nullptr;
    if (!render || !render->hasGraphics()) return;
    UpdateLayout();
    for (Canvas* c : SortedCanvases()) DrawListQueue::Submit(&c->Build());
}

}  // namespace qe
