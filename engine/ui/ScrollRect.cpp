/*
 * Scrolls a content rectangle behind a view by drag, wheel, momentum, selection or code. Position
 * changes made here go through SetContentPosition, which respects locked axes and fires
 * onValueChanged. Limits come from CalculateOffset, which compares content and view bounds in the
 * view's local space. A drag sets the position directly while LateUpdate measures its speed; after
 * release LateUpdate uses that velocity for coasting or springs the content back to the edge.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace qe {
namespace {
// Turns a pull past the edge into a shorter one that approaches viewSize without reaching it,
// keeping the sign. With a view of 200, a pull of 200 gives (1 - 1/1.55) * 200, about 71.
float RubberDelta(float overStretching, float viewSize) {
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}
// Critically damped spring towards `target` (the usual smooth-damp step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime, x = omega * dt;
    // Polynomial approximation of exp(-x).
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Passing the target, or starting on it, snaps to it and leaves zero velocity, so the spring
    // does not oscillate.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}
}  // namespace

ScrollRect::ScrollRect(const ScrollRect& o)
    : Behaviour(o), IDragHandler(o), content(o.content), viewport(o.viewport), horizontal(o.horizontal), vertical(o.vertical),
      movementType(o.movementType), elasticity(o.elasticity), inertia(o.inertia), decelerationRate(o.decelerationRate),
      scrollSensitivity(o.scrollSensitivity), followSelection(o.followSelection) {}

// Without a viewport the object's own rectangle serves as the view.
RectTransform* ScrollRect::view() const { return viewport ? viewport.get() : GetComponent<RectTransform>(); }

Rect ScrollRect::viewBounds() const {
    RectTransform* v = view();
    return v ? v->rect() : Rect{};
}

glm::vec2 ScrollRect::ToViewLocal(glm::vec2 screen) const {
    RectTransform* v = view();
    return v ? v->ScreenToLocal(screen) : screen;
}

Rect ScrollRect::contentBounds() const {
    if (!content) return {};
    glm::vec2 c[4];
    content->GetScreenCorners(c);
    Rect r{ToViewLocal(c[0]), ToViewLocal(c[0])};
    for (auto& p : c) {
        glm::vec2 l = ToViewLocal(p);
        r.min = glm::min(r.min, l);
        r.max = glm::max(r.max, l);
    }
    // Content smaller than the view is treated as filling it, placed by its pivot.
    Rect v = viewBounds();
    // Content 60 high in a view of 100 with pivot y 1 grows by 40 at the bottom, so it counts as
    // resting at the top and needs no correction.
    glm::vec2 excess = v.size() - r.size();
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            r.min[a] -= excess[a] * content->pivot[a];
            r.max[a] += excess[a] * (1 - content->pivot[a]);
        }
    return r;
}

// Returns the correction that would bring the content back to the view's edges if it were first
// moved by delta; nothing is moved here. With a view of 0..100 and content landing at 10..210, the
// result is -10.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset{0.0f};
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Rect c = contentBounds(), v = viewBounds();
    c.min += delta;
    c.max += delta;
    bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        if (c.min[a] > v.min[a]) offset[a] = v.min[a] - c.min[a];
        else if (c.max[a] < v.max[a]) offset[a] = v.max[a] - c.max[a];
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 p) {
    if (!content) return;
    if (!horizontal) p.x = content->anchoredPosition.x;
    if (!vertical) p.y = content->anchoredPosition.y;
    // Listeners hear of real changes alone, and after the new position is in place.
    if (p != content->anchoredPosition) {
        content->anchoredPosition = p;
        onValueChanged.Invoke(normalizedPosition());
    }
}

// Pressing stops a coasting list even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) { velocity = {0, 0}; }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    dragging_ = true;
    // From the press point, so the content keeps up with the finger over the drag threshold.
    pointerStart_ = ToViewLocal(e.pressPosition);
    contentStart_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content) return;
    // Measured from the start of the drag, not from the last event, so edge resistance does not
    // build up from one event to the next.
    glm::vec2 pos = contentStart_ + (ToViewLocal(e.position) - pointerStart_);
    glm::vec2 offset = CalculateOffset(pos - content->anchoredPosition);
    // First puts the content at the edge; the elastic case below then gives back the softened
    // overshoot.
    pos += offset;
    if (movementType == MovementType::Elastic) {
        glm::vec2 vs = viewBounds().size();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) pos[a] -= RubberDelta(offset[a], vs[a]);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEventData&, glm::vec2 delta) {
    // Ignored during a drag, whose next event would overwrite the position from contentStart_.
    if (!isActiveAndEnabled() || !content || dragging_) return;
    // A wheel step up shows what is above: the content moves down.
    glm::vec2 pos = content->anchoredPosition - delta * scrollSensitivity;
    // Wheel scrolling stops at the edges, even for elastic lists.
    if (movementType != MovementType::Unrestricted) pos += CalculateOffset(pos - content->anchoredPosition);
    velocity = {0, 0};
    SetContentPosition(pos);
}

// Scrolls just far enough to show a newly selected item. The caller must have checked content.
void ScrollRect::RevealSelection() {
    EventSystem* es = EventSystem::current();
    GameObject* sel = es ? es->selectedGameObject() : nullptr;
    if (sel == lastSelected_.get()) return;
    // Stored before the tests below, so each selection is handled once and the user can then
    // scroll away from it.
    lastSelected_ = sel;
    if (!sel || !sel->transform()->IsChildOf(content->transform()) || sel == content->gameObject()) return;
    auto* item = sel->GetComponent<RectTransform>();
    if (!item) return;
    glm::vec2 c[4];
    item->GetScreenCorners(c);
    Rect r{ToViewLocal(c[0]), ToViewLocal(c[0])};
    for (auto& p : c) {
        r.min = glm::min(r.min, ToViewLocal(p));
        r.max = glm::max(r.max, ToViewLocal(p));
    }
    Rect v = viewBounds();
    glm::vec2 shift{0.0f};
    bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        if (r.max[a] > v.max[a]) shift[a] = v.max[a] - r.max[a];
        // Runs second, so the min edge wins for items larger than the view. In a view of 0..100,
        // an item at 90..120 shifts by -20, while one at 50..200 shifts by -50 and shows its start
        // at 0.
        if (r.min[a] + shift[a] < v.min[a]) shift[a] = v.min[a] - r.min[a];
    }
    if (shift == glm::vec2(0.0f)) return;
    velocity = {0, 0};
    SetContentPosition(content->anchoredPosition + shift);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    if (followSelection && !dragging_) RevealSelection();
    float dt = Time::unscaledDeltaTime();
    // dt is a divisor below and in SmoothDamp, so a frame without elapsed time is skipped.
    if (dt <= 0) return;
    glm::vec2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset != glm::vec2(0.0f) || velocity != glm::vec2(0.0f))) {
        glm::vec2 pos = content->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float v = velocity[a];
                pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], v, elasticity, dt);
                // Speeds below one unit per second count as rest.
                if (std::abs(v) < 1) v = 0;
                velocity[a] = v;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: a rate of 0.1
                // leaves a tenth of the speed after one second.
                velocity[a] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity[a]) < 1) velocity[a] = 0;
                pos[a] += velocity[a] * dt;
            } else {
                velocity[a] = 0;
            }
        }
        // Momentum may have carried the content past an edge in this step, so it is pulled back
        // before being stored.
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - content->anchoredPosition);
        SetContentPosition(pos);
    }
    if (dragging_ && inertia && hasPrevious_) {
        glm::vec2 now = (content->anchoredPosition - previousPosition_) / dt;
        // Blends towards the latest speed to even out jitter: 20% of the way at dt 0.02, fully
        // from 0.1 upwards.
        velocity = velocity + (now - velocity) * std::min(1.0f, dt * 10);
    }
    // Recorded outside drags as well, so the first drag frame measures one frame's movement.
    previousPosition_ = content->anchoredPosition;
    hasPrevious_ = true;
}

glm::vec2 ScrollRect::normalizedPosition() const {
    Rect c = contentBounds(), v = viewBounds();
    glm::vec2 out{0.0f};
    for (int a = 0; a < 2; ++a) {
        float hidden = c.size()[a] - v.size()[a];
        // Content that fits has nothing hidden to divide by, so the answer is either end.
        // Otherwise, with 200 hidden and the content's min 50 below the view's, the result is
        // 0.25.
        if (hidden <= 0) out[a] = v.min[a] > c.min[a] ? 1.0f : 0.0f;
        else out[a] = (v.min[a] - c.min[a]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
    if (!content) return;
    Rect c = contentBounds(), v = viewBounds();
    glm::vec2 pos = content->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
        float hidden = c.size()[a] - v.size()[a];
        // Inverse of normalizedPosition: 0.25 with 200 hidden puts the content's min 50 below the
        // view's. Locked axes are dropped later by SetContentPosition.
        float wantMin = v.min[a] - value[a] * hidden;
        pos[a] += wantMin - c.min[a];
    }
    SetContentPosition(pos);
    velocity = {0, 0};
}

void ScrollRect::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, content);
    QE_FIELD(v, viewport);
    QE_FIELD(v, horizontal);
    QE_FIELD(v, vertical);
    QE_FIELD(v, movementType);
    QE_FIELD(v, elasticity);
    QE_FIELD(v, inertia);
    QE_FIELD(v, decelerationRate);
    QE_FIELD(v, scrollSensitivity);
    QE_FIELD(v, followSelection);
}

QE_REGISTER_COMPONENT(ScrollRect);

}  // namespace qe
