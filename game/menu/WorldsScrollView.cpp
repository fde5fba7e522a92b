/*
 * Pages through the worlds and moves the camera along with the scroll. The order of the headers
 * found by Collect gives the page index shared by the scroll stops, the page control and the
 * selection. Scrolling reports to OnScroll, which moves the camera and updates the selected index;
 * keys, focus and selection calls go the other way and ask the paged rect to scroll. Until Start
 * has run, a selection is only stored, and Start then applies it.
 */
#include "game/menu/WorldsScrollView.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/GameManager.h"
#include "game/core/World.h"
#include "game/menu/PageControl.h"
#include "game/menu/PagedScrollRect.h"
#include "game/menu/WorldHeader.h"

namespace qx {

QE_REGISTER_COMPONENT(WorldsScrollView);

void WorldsScrollView::Collect() {
    scrollRect_ = gameObject()->GetComponent<PagedScrollRect>();
    worldHeaders_.clear();
    if (worldsGroup)
        for (WorldHeader* header : worldsGroup->GetComponentsInChildren<WorldHeader>(true)) worldHeaders_.emplace_back(header);
}

void WorldsScrollView::Awake() { Collect(); }

void WorldsScrollView::Start() {
    int n = static_cast<int>(worldHeaders_.size());
    // Three worlds give a width of two pages, scroll stops 0, 0.5 and 1, and content positions of
    // 0, minus one page and minus two pages.
    float width = static_cast<float>(std::max(0, n - 1)) * PageWidth;
    if (scrollRect_ && scrollRect_->scrollRect && scrollRect_->scrollRect->content)
        scrollRect_->scrollRect->content->sizeDelta.x = width;
    scrolls_.assign(static_cast<size_t>(n), 0.0f);
    // Holds at least one entry, so the paged rect gets a position even without worlds.
    std::vector<float> positions(static_cast<size_t>(std::max(1, n)), 0.0f);
    for (int i = 0; i < n; ++i) {
        // A single world would divide by zero, so its stop is set to 0.
        float s = n > 1 ? std::clamp(static_cast<float>(i) / static_cast<float>(n - 1), 0.0f, 1.0f) : 0.0f;
        scrolls_[static_cast<size_t>(i)] = s;
        positions[static_cast<size_t>(i)] = -(width * s);
    }
    if (scrollRect_) {
        scrollRect_->positions = positions;
        qe::Ref<WorldsScrollView> self(this);
        scrollRect_->onScroll.AddListener([self](glm::vec2 v) {
            if (self) self->OnScroll(v);
        });
        // The listener is already attached here, so scroll events from this call reach OnScroll.
        // The index can be -1 after SelectLast on an empty list, hence the lower bound.
        scrollRect_->SetPage(std::max(0, selectedIndex_));
    }
    if (pageControl) {
        pageControl->SetNumberOfPages(n);
        pageControl->SetCurrentPage(selectedIndex_);
    }
    started_ = true;
    qe::Ref<WorldsScrollView> self(this);
    subscription_ = GameManager::OnStateChanged([self] {
        if (self) self->CheckScores();
    });
}

void WorldsScrollView::OnDestroy() { GameManager::RemoveStateChanged(subscription_); }

// Updates the index and page control without scrolling, so OnScroll can call it without starting
// another scroll.
void WorldsScrollView::SetSelectedIndex(int value) {
    if (value == selectedIndex_) return;
    selectedIndex_ = value;
    if (pageControl) pageControl->SetCurrentPage(value);
}

std::shared_ptr<World> WorldsScrollView::selectedWorld() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(worldHeaders_.size())) return nullptr;
    auto& header = worldHeaders_[static_cast<size_t>(selectedIndex_)];
    return header ? header->world : nullptr;
}

// Matches the same object or an equal identifier and stops at the first hit; with no match the
// selection stays. The headers are collected here if needed, so the call also works before Awake.
void WorldsScrollView::SetSelectedWorld(const std::shared_ptr<World>& world) {
    if (worldHeaders_.empty()) Collect();
    for (size_t i = 0; i < worldHeaders_.size(); ++i) {
        auto& header = worldHeaders_[i];
        if (!header || !world || !header->world) continue;
        if (header->world == world || header->world->identifier == world->identifier) {
            SetSelectedIndex(static_cast<int>(i));
            if (started_ && scrollRect_) scrollRect_->ScrollTo(static_cast<int>(i));
            return;
        }
    }
}

void WorldsScrollView::SelectLast() {
    if (worldHeaders_.empty()) Collect();
    SetSelectedIndex(static_cast<int>(worldHeaders_.size()) - 1);
    if (started_ && scrollRect_) scrollRect_->ScrollTo(selectedIndex_);
}

// Interpolates between the camera stops of the two neighbouring pages and holds the end stops
// outside 0 to 1. With start 10, span 40 and stops at 0, 0.5 and 1, the camera stops are 10, 30
// and 50, and a scroll of 0.25 gives 20.
float WorldsScrollView::CameraX(float scroll) const {
    size_t n = scrolls_.size();
    auto stop = [&](size_t i) { return cameraStart + cameraSpan * scrolls_[i]; };
    if (n == 0) return cameraStart;
    if (scroll <= 0) return stop(0);
    if (scroll >= 1) return stop(n - 1);
    for (size_t k = 1; k < n; ++k)
        if (scrolls_[k] >= scroll) {
            float s0 = scrolls_[k - 1], s1 = scrolls_[k];
            // Two equal stops would make the division below fail, so the later one is used
            // directly.
            if (s1 == s0) return stop(k);
            return stop(k - 1) + (scroll - s0) / (s1 - s0) * (stop(k) - stop(k - 1));
        }
    return stop(n - 1);
}

void WorldsScrollView::OnScroll(glm::vec2 scroll) {
    if (cameraTransform) {
        glm::vec3 p = cameraTransform->localPosition();
        p.x = CameraX(scroll.x);
        cameraTransform->SetLocalPosition(p);
    }
    if (scrollRect_) SetSelectedIndex(scrollRect_->page());
}

// Climbs from the object through its parents until it meets a header's transform, so something
// nested deep in a page still finds its index. Null or an object outside the pages gives -1.
int WorldsScrollView::PageOf(qe::GameObject* go) const {
    for (qe::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (size_t i = 0; i < worldHeaders_.size(); ++i)
            if (worldHeaders_[i] && worldHeaders_[i]->transform() == t) return static_cast<int>(i);
    return -1;
}

bool WorldsScrollView::OnKeyDown(const std::string& key) {
    auto* events = qe::EventSystem::current();
    // Arrow keys count only while this view itself has the focus; focus on an object inside a page
    // is followed by Update instead.
    if (!events || events->selectedGameObject() != gameObject() || !scrollRect_) return false;
    int last = static_cast<int>(scrollRect_->positions.size()) - 1;
    if (key == "right") {
        if (selectedIndex_ < last) scrollRect_->ScrollTo(selectedIndex_ + 1);
        return true;
    }
    if (key == "left") {
        if (selectedIndex_ > 0) scrollRect_->ScrollTo(selectedIndex_ - 1);
        return true;
    }
    return false;
}

// The pages follow the keyboard and pad focus: a level button of another
// world brings its page in.
void WorldsScrollView::Update() {
    auto* events = qe::EventSystem::current();
    qe::GameObject* focus = events ? events->selectedGameObject() : nullptr;
    // Acting only when the focus changes lets the player scroll away from the focused button
    // without being pulled back.
    if (focus == lastFocus_.get()) return;
    lastFocus_ = focus;
    if (pageControl) pageControl->SetHighlighted(focus && PageOf(focus) >= 0);
    int page = PageOf(focus);
    if (page >= 0 && scrollRect_ && page != scrollRect_->page()) scrollRect_->ScrollTo(page);
}

// Marks a page when a flagged score has a key that begins with the world's identifier: a flagged
// "desert3" marks the page of "desert".
void WorldsScrollView::CheckScores() {
    if (!pageControl) return;
    auto scores = GameManager::bestScores();
    for (size_t i = 0; i < worldHeaders_.size(); ++i) {
        // Starts as false for each page, so an old badge is cleared, also on a page without a
        // world.
        bool flag = false;
        if (worldHeaders_[i] && worldHeaders_[i]->world) {
            const std::string& prefix = worldHeaders_[i]->world->identifier;
            for (const auto& [key, score] : scores)
                if (score.Flag && key.rfind(prefix, 0) == 0) flag = true;
        }
        pageControl->SetBadgeActive(static_cast<int>(i), flag);
    }
}

}  // namespace qx
