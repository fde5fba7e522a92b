#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/menu/IKeyListener.h"
#include "game/menu/WorldHeader.h"
#include "game/menu/PagedScrollRect.h"
#include "game/menu/PageControl.h"
#include "game/core/World.h"

namespace qx {


// The paged list of worlds: one page per world header below `worldsGroup`,
// 700 canvas units apart, with page dots and the menu camera panning over
// the background scenery as the pages move.
class WorldsScrollView : public qe::Behaviour, public IKeyListener {
    QE_COMPONENT(WorldsScrollView)

    static constexpr float PageWidth = 700.0f;

    qe::Ref<qe::GameObject> worldsGroup;
    qe::Ref<qe::Transform> cameraTransform;
    qe::Ref<PageControl> pageControl;
    // Camera x at the first and the last page; the pages in between share the way.
    float cameraStart = 6.9f, cameraSpan = 88.4f;

    WorldsScrollView() = default;
    WorldsScrollView(const WorldsScrollView& o)
        : qe::Behaviour(o), worldsGroup(o.worldsGroup), cameraTransform(o.cameraTransform), pageControl(o.pageControl) {}

    int selectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int value);
    std::shared_ptr<World> selectedWorld() const;
    void SetSelectedWorld(const std::shared_ptr<World>& world);
    void SelectLast();
    // Scroll position 0..1 from the paging.
    void OnScroll(glm::vec2 scroll);
    bool OnKeyDown(const std::string& key) override;
    void CheckScores();
    // The camera x for a scroll position.
    float CameraX(float scroll) const;
    const std::vector<float>& scrolls() const { return scrolls_; }
    PagedScrollRect* scrollRect() const { return scrollRect_.get(); }
    int PageOf(qe::GameObject* go) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Collect();
    qe::Ref<PagedScrollRect> scrollRect_;
    std::vector<qe::Ref<WorldHeader>> worldHeaders_;
    std::vector<float> scrolls_;
    int selectedIndex_ = -1;
    int subscription_ = 0;
    bool started_ = false;
    qe::Ref<qe::GameObject> lastFocus_;
};

}  // namespace qx
