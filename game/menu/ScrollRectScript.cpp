/*
 * Lays out the children of a scroll rect as a row of cards and turns dragging, flicking and keys
 * into movement from one card to the next. Arrange builds two parallel lists, the cards and the
 * content offset that centres each, so one index serves both and the two must be filled together.
 * LateUpdate runs the animation and calls OnScroll when the nearest card changes; a change of game
 * state calls it too. Offsets start at 0 and go negative, because the content moves left to show
 * later cards.
 */
#include "game/menu/ScrollRectScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/tutorial/Instructor.h"
#include "game/menu/SelectableScript.h"
#include "game/menu/VehicleButtonScript.h"
#include "game/ui/PriceTag.h"
#include "game/vehicles/CarScript.h"

namespace qx {

QE_REGISTER_COMPONENT(ScrollRectScript);

float ScrollRectScript::scrollPosition() const {
    return scroll_ && scroll_->content ? scroll_->content->anchoredPosition.x : 0.0f;
}

void ScrollRectScript::SetScrollPosition(float x) {
    if (scroll_ && scroll_->content) scroll_->content->anchoredPosition.x = x;
}

// Compares against the stored offsets; on a tie the lower index wins. An empty list also gives 0,
// so callers check for empty lists before using the result as an index.
int ScrollRectScript::nearest(float x) const {
    int best = 0;
    for (size_t i = 1; i < positions_.size(); ++i)
        if (std::abs(positions_[i] - x) < std::abs(positions_[static_cast<size_t>(best)] - x)) best = static_cast<int>(i);
    return best;
}

// Sets each card's centre from the previous card's half width, the gap and its own half width.
// With a 800 wide viewport, a gap of 40 and two cards 200 wide, the centres are 400 and 640, the
// offsets 0 and -240, and the content is 1040 wide, so the last card can still reach the centre.
void ScrollRectScript::Arrange() {
    scroll_ = gameObject()->GetComponent<qe::ScrollRect>();
    items_.clear();
    positions_.clear();
    if (!scroll_ || !scroll_->content) return;
    glm::vec2 v = viewportSize;
    if (v.x <= 0) {
        qe::RectTransform* view = scroll_->viewport ? scroll_->viewport.get() : gameObject()->GetComponent<qe::RectTransform>();
        if (view) v = view->rect().size();
    }
    float half = v.x / 2;
    qe::Transform* content = scroll_->content->transform();
    int n = content->childCount();
    float x = half;
    for (int i = 0; i < n; ++i) {
        int child = inverseOrder ? n - 1 - i : i;
        auto* card = content->GetChild(child)->gameObject()->GetComponent<qe::RectTransform>();
        // A child without a RectTransform gets no slot, so an index into items_ can differ from
        // the child index.
        if (!card) continue;
        if (!items_.empty()) x += items_.back()->sizeDelta.x / 2 + gap + card->sizeDelta.x / 2;
        card->anchorMin = card->anchorMax = {0, 0.5f};
        card->anchoredPosition.x = x;
        items_.emplace_back(card);
        positions_.push_back(-(x - half));
    }
    scroll_->content->anchorMin = scroll_->content->anchorMax = {0, 0.5f};
    scroll_->content->pivot = {0, 0.5f};
    scroll_->content->sizeDelta = {items_.empty() ? half : half + x, v.y};
}

void ScrollRectScript::Start() {
    Arrange();
    ScrollTo(qe::PlayerPrefs::GetString(PlayerPrefsKeys::LastVehicle));
    qe::Ref<ScrollRectScript> self(this);
    subscription_ = GameManager::OnStateChanged([self] {
        if (self) self->OnScroll();
    });
}

void ScrollRectScript::OnDestroy() { GameManager::RemoveStateChanged(subscription_); }

// Jumps without animation and refreshes the button and price at once; an unknown identifier leaves
// the list where it is.
void ScrollRectScript::ScrollTo(const std::string& identifier) {
    for (size_t i = 0; i < items_.size(); ++i)
        if (auto* card = items_[i] ? items_[i]->gameObject()->GetComponent<SelectableScript>() : nullptr)
            if (card->identifier() == identifier) {
                ScrollTo(static_cast<int>(i), false);
                OnScroll();
                return;
            }
}

void ScrollRectScript::ScrollTo(int index, bool animate) {
    if (positions_.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(positions_.size()) - 1);
    // Ends the scroll rect's own motion so that it doesn't compete with the new position.
    if (scroll_) scroll_->StopMovement();
    if (!animate) {
        scrolling_ = false;
        SetScrollPosition(positions_[static_cast<size_t>(index)]);
        return;
    }
    startTime_ = qe::Time::unscaledTime();
    startPosition_ = scrollPosition();
    targetPosition_ = positions_[static_cast<size_t>(index)];
    scrolling_ = true;
}

// Null when there are no cards, or when the nearest one is gone or has no SelectableScript.
SelectableScript* ScrollRectScript::GetSelected() const {
    if (items_.empty()) return nullptr;
    auto& item = items_[static_cast<size_t>(nearest(scrollPosition()))];
    return item ? item->gameObject()->GetComponent<SelectableScript>() : nullptr;
}

void ScrollRectScript::Select() {
    if (SelectableScript* s = GetSelected()) s->Select();
}

void ScrollRectScript::OnScroll() {
    auto* card = dynamic_cast<VehicleButtonScript*>(GetSelected());
    // Any other kind of card leaves the button and price as they were, but the tutorial is still
    // triggered.
    if (card && card->vehicle) {
        if (selectButton) selectButton->SetActive(card->CanSelect());
        CarScript* car = card->vehicle.get();
        if (priceTag) {
            if (GameManager::IsVehicleUnlocked(car->identifier)) priceTag->SetPrice(std::nullopt);
            else priceTag->SetPrice(Price(car->priceGems, 0, car->price));
        }
    }
    Instructor::Trigger();
}

void ScrollRectScript::LateUpdate() {
    bool dragging = scroll_ && scroll_->dragging();
    // A new drag cancels a running snap, so the list follows the drag instead of the animation.
    if (dragging && !wasDragging_) scrolling_ = false;
    // On release the target is the card nearest to where half a second at the current velocity
    // would lead. With offsets 0, -240 and -480, a release at -100 with velocity -400 aims at -300
    // and picks the second card.
    if (!dragging && wasDragging_ && !positions_.empty())
        ScrollTo(nearest(scrollPosition() + 0.5f * scroll_->velocity.x), true);
    wasDragging_ = dragging;
    if (scrolling_) {
        float elapsed = qe::Time::unscaledTime() - startTime_;
        // A duration of zero or less finishes in one step and avoids the division. With 0.25, an
        // elapsed time of 0.1 gives 0.4 of the way.
        float t = scrollDuration > 0 ? std::clamp(elapsed / scrollDuration, 0.0f, 1.0f) : 1.0f;
        SetScrollPosition(startPosition_ + (targetPosition_ - startPosition_) * t);
        if (scroll_) scroll_->StopMovement();
        scrolling_ = elapsed < scrollDuration;
    } else if (!dragging && scroll_ && glm::length(scroll_->velocity) < 30.0f && !positions_.empty()) {
        // Slow content resting between cards is pulled to the nearest one; the half unit tolerance
        // keeps a settled list from starting a new snap each frame.
        int a = nearest(scrollPosition());
        if (std::abs(scrollPosition() - positions_[static_cast<size_t>(a)]) > 0.5f) ScrollTo(a, true);
    }
    int selected = positions_.empty() ? -1 : nearest(scrollPosition());
    if (selected != lastSelected_) {
        lastSelected_ = selected;
        OnScroll();
    }
}

bool ScrollRectScript::OnKeyDown(const std::string& key) {
    // Keys are refused during a snap, so each press starts from a settled card. At either end the
    // arrow keys still return true, though nothing moves.
    if (scrolling_ || positions_.empty()) return false;
    int a = nearest(scrollPosition());
    int last = static_cast<int>(positions_.size()) - 1;
    if (key == "right") {
        if (a < last) ScrollTo(a + 1, true);
        return true;
    }
    if (key == "left") {
        if (a > 0) ScrollTo(a - 1, true);
        return true;
    }
    if (key == "return" || key == "enter") {
        Select();
        return true;
    }
    return false;
}

}  // namespace qx
