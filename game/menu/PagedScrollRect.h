#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/ScrollRect.h"

namespace qx {

// Snaps a horizontal scroll area to pages: a released drag glides to the
// page nearest to where its momentum would carry it; ScrollTo animates to a
// page in `scrollDuration`.
class PagedScrollRect : public qe::Behaviour {
    QE_COMPONENT(PagedScrollRect)

    qe::Ref<qe::ScrollRect> scrollRect;
    float scrollDuration = 0.25f;
    // The content's x position for each page.
    std::vector<float> positions{0.0f};
    // The position as 0 (first page) to 1 (last page), raised when it changes.
    qe::UiEvent<glm::vec2> onScroll;

    PagedScrollRect() = default;
    PagedScrollRect(const PagedScrollRect& o) : qe::Behaviour(o), scrollRect(o.scrollRect), scrollDuration(o.scrollDuration), positions(o.positions) {}

    float scrollPosition() const;
    void SetScrollPosition(float x);
    // The page whose position is nearest to x (the lower index on a tie).
    int nearest(float x) const;
    int page() const { return nearest(scrollPosition()); }
    // Jumps to a page at once.
    void SetPage(int value);
    void ScrollTo(int page);
    bool scrolling() const { return scrolling_; }
    // Where the released drag snaps to.
    int SnapTarget(float velocityX) const { return nearest(scrollPosition() + 0.5f * velocityX); }
    glm::vec2 normalized() const;

    void OnBeginDrag();
    void OnEndDrag();
    void LateUpdate() override;

private:
    bool scrolling_ = false, wasDragging_ = false;
    float startTime_ = 0, startPosition_ = 0, targetPosition_ = 0, lastRaised_ = 1e30f;
};

}  // namespace qx
