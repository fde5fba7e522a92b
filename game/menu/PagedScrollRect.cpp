/*
 * Moves a scroll area's content to the page positions and reports where it stands. LateUpdate
 * drives it: it notices a drag starting or ending, advances a running glide, settles content that
 * rests between pages, and last raises onScroll if the position has changed. SetPage jumps and
 * ScrollTo starts a glide; both clamp the page and do nothing while there are no positions.
 */
#include "game/menu/PagedScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace qx {

QE_REGISTER_COMPONENT(PagedScrollRect);

float PagedScrollRect::scrollPosition() const {
    return scrollRect && scrollRect->content ? scrollRect->content->anchoredPosition.x : 0.0f;
}

void PagedScrollRect::SetScrollPosition(float x) {
    if (scrollRect && scrollRect->content) scrollRect->content->anchoredPosition.x = x;
}

int PagedScrollRect::nearest(float x) const {
    int best = 0;
    for (size_t i = 1; i < positions.size(); ++i)
        if (std::abs(positions[i] - x) < std::abs(positions[static_cast<size_t>(best)] - x)) best = static_cast<int>(i);
    return best;
}

glm::vec2 PagedScrollRect::normalized() const {
    // A single page, or first and last positions that coincide, would make the division below
    // divide by zero.
    if (positions.size() < 2 || positions.front() == positions.back()) return {0, 0};
    // The signs cancel for pages that lie to the left: with positions 0, -800 and -1600, content
    // at -800 gives 0.5.
    return {(scrollPosition() - positions.front()) / (positions.back() - positions.front()), 0};
}

void PagedScrollRect::SetPage(int value) {
    if (positions.empty()) return;
    value = std::clamp(value, 0, static_cast<int>(positions.size()) - 1);
    scrolling_ = false;
    SetScrollPosition(positions[static_cast<size_t>(value)]);
    if (scrollRect) scrollRect->StopMovement();
    // Recorded before the event, so the next LateUpdate does not raise the same position again.
    lastRaised_ = scrollPosition();
    onScroll.Invoke(normalized());
}

void PagedScrollRect::ScrollTo(int page) {
    if (positions.empty()) return;
    page = std::clamp(page, 0, static_cast<int>(positions.size()) - 1);
    // Unscaled time keeps the glide moving while game time is slowed or stopped.
    startTime_ = qe::Time::unscaledTime();
    startPosition_ = scrollPosition();
    targetPosition_ = positions[static_cast<size_t>(page)];
    scrolling_ = true;
    if (scrollRect) scrollRect->StopMovement();
}

void PagedScrollRect::OnBeginDrag() { scrolling_ = false; }

// With pages at 0 and -800, a release at -300 with velocity -600 projects to -600 and snaps to
// page 1; at rest it would return to page 0.
void PagedScrollRect::OnEndDrag() { ScrollTo(SnapTarget(scrollRect ? scrollRect->velocity.x : 0.0f)); }

void PagedScrollRect::LateUpdate() {
    bool dragging = scrollRect && scrollRect->dragging();
    if (dragging && !wasDragging_) OnBeginDrag();
    if (!dragging && wasDragging_) OnEndDrag();
    wasDragging_ = dragging;
    if (scrolling_) {
        float elapsed = qe::Time::unscaledTime() - startTime_;
        // A duration of zero or less skips the division and ends the glide in this frame.
        float t = scrollDuration > 0 ? std::clamp(elapsed / scrollDuration, 0.0f, 1.0f) : 1.0f;
        SetScrollPosition(startPosition_ + (targetPosition_ - startPosition_) * t);
        if (scrollRect) scrollRect->StopMovement();
        scrolling_ = elapsed < scrollDuration;
    }
    // A wheel or inertia that leaves the content between pages settles on the nearest.
    if (!dragging && !scrolling_ && scrollRect && glm::length(scrollRect->velocity) < 30.0f && !positions.empty()) {
        float target = positions[static_cast<size_t>(page())];
        // The tolerance of half a unit keeps a rounding error from restarting a glide that has
        // already arrived.
        if (std::abs(scrollPosition() - target) > 0.5f) ScrollTo(page());
    }
    if (scrollPosition() != lastRaised_) {
        lastRaised_ = scrollPosition();
        onScroll.Invoke(normalized());
    }
}

}  // namespace qx
