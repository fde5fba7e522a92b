/*
 * Tints a widget's graphic to match its state and works out where directional navigation goes
 * next. Pointer and selection callbacks set flags, currentState() reduces them to one state, and
 * Transition() turns that state into a target colour that Update() fades towards. OnEnable()
 * registers the widget with the EventSystem, whose list FindSelectable() scans for neighbours;
 * OnDisable() takes it out again.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace qe {

// Copies settings only: the pointer and selection flags and the fade keep their defaults, so a
// copy of a pressed widget does not start out pressed. A new setting has to be added here as well
// as in Fields().
Selectable::Selectable(const Selectable& o)
    : Behaviour(o), IPointerEnterHandler(o), IPointerExitHandler(o), IPointerDownHandler(o), IPointerUpHandler(o),
      ISelectHandler(o), interactable(o.interactable), colors(o.colors), targetGraphic(o.targetGraphic),
      navigation(o.navigation), selectOnUp(o.selectOnUp), selectOnDown(o.selectOnDown), selectOnLeft(o.selectOnLeft),
      selectOnRight(o.selectOnRight) {}

void Selectable::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    Engine::Get().GetSubsystem<EventSystem>().Register(this);
    // Instant, because OnDisable() left the tint white while fadeTo_ may still hold the old
    // target, which a normal transition would take as already reached.
    Transition(true);
}

void Selectable::OnDisable() {
    // Null-checked lookups, unlike OnEnable(), so disabling also works when there is no engine or
    // event system.
    if (Engine* e = Engine::current())
        if (auto* es = e->FindSubsystem<EventSystem>()) es->Unregister(this);
    pointerInside_ = pointerDown_ = false;
    if (targetGraphic) targetGraphic->tint = glm::vec4(1.0f);
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // Walks from this object to the root. A group with ignoreParentGroups ends the walk only after
    // its own level is checked, so its own `interactable` still counts while a blocking group
    // further up does not.
    for (GameObject* g = gameObject(); g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        bool stop = false;
        auto* rt = g->GetComponent<RectTransform>();
        for (auto* cg : rt ? rt->parts().groups : g->GetComponents<CanvasGroup>()) {
            if (!cg->interactable) return false;
            if (cg->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

Selectable::SelectionState Selectable::currentState() const {
    // The order is the priority: a widget both selected and hovered shows Selected, and a disabled
    // one shows Disabled even while held down.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Transition(bool instant) {
    glm::vec4 c;
    switch (currentState()) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    c *= colors.colorMultiplier;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // Update() calls this with an unchanged target on most frames; without this return
    // fadeElapsed_ would be reset each time and the fade would never complete.
    if (c == fadeTo_ && !instant) return;
    // Starting from the current tint lets a fade that is interrupted halfway turn towards the new
    // colour without a jump.
    fadeFrom_ = g->tint;
    fadeTo_ = c;
    fadeElapsed_ = 0;
    fadeLength_ = instant ? 0.0f : colors.fadeDuration;
    if (fadeLength_ <= 0) g->tint = c;
}

void Selectable::Update() {
    // Interactability can change from outside (canvas groups): follow it.
    Transition(false);
    Graphic* g = targetGraphic.get();
    if (!g || fadeLength_ <= 0) return;
    fadeElapsed_ += Time::unscaledDeltaTime();
    float t = std::min(1.0f, fadeElapsed_ / fadeLength_);
    // With a fadeLength_ of 0.1 s and 0.025 s elapsed, t is 0.25 and the tint is a quarter of the
    // way. At t = 1 the length drops to 0, which marks the fade as finished.
    g->tint = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (t >= 1.0f) fadeLength_ = 0;
}

Rect Selectable::screenRect() const {
    auto* r = GetComponent<RectTransform>();
    return r ? r->screenRect() : Rect{};
}

Selectable* Selectable::FindSelectable(MoveDirection dir) const {
    if (navigation == NavigationMode::None) return nullptr;
    // Explicit neighbours are returned as assigned, null when unset, without the filters that the
    // automatic search applies.
    if (navigation == NavigationMode::Explicit) {
        switch (dir) {
            case MoveDirection::Up: return selectOnUp.get();
            case MoveDirection::Down: return selectOnDown.get();
            case MoveDirection::Left: return selectOnLeft.get();
            case MoveDirection::Right: return selectOnRight.get();
        }
        return nullptr;
    }
    glm::vec2 d = dir == MoveDirection::Up     ? glm::vec2(0, 1)
                  : dir == MoveDirection::Down ? glm::vec2(0, -1)
                  : dir == MoveDirection::Left ? glm::vec2(-1, 0)
                                               : glm::vec2(1, 0);
    // For a 100 x 40 rectangle centred at (200, 50) and Right, `from` becomes (250, 50).
    Rect self = screenRect();
    // Start from the edge of this rectangle facing the direction.
    glm::vec2 from = self.center() + d * self.size() * 0.5f;
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Engine::Get().GetSubsystem<EventSystem>().selectables()) {
        if (s == this || !s->IsInteractable() || !s->isActiveAndEnabled() || s->navigation == NavigationMode::None) continue;
        glm::vec2 v = s->screenRect().center() - from;
        float dot = glm::dot(d, v);
        // Drops candidates whose centre is level with or behind the starting edge.
        if (dot <= 0) continue;
        // Favours near candidates that lie straight ahead: sideways distance
        // counts double, so the next item of a row beats a nearer one in another row.
        float side = glm::length(v - d * dot);
        // A centre 100 straight ahead scores 100 / 10000 = 0.01; one 50 ahead and 60 aside scores
        // 50 / (2500 + 14400), about 0.003, and loses. The lower bound keeps the divisor above
        // zero, and on a tie the earlier candidate stays.
        float score = dot / std::max(dot * dot + 4.0f * side * side, 1e-4f);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void Selectable::Select() { Engine::Get().GetSubsystem<EventSystem>().SetSelectedGameObject(gameObject()); }

void Selectable::OnPointerEnter(const PointerEventData&) { pointerInside_ = true; Transition(false); }
void Selectable::OnPointerExit(const PointerEventData&) { pointerInside_ = false; Transition(false); }
void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    Transition(false);
}
// Clears the flag without asking IsInteractable(), so a widget disabled in mid-press does not stay
// pressed.
void Selectable::OnPointerUp(const PointerEventData&) { pointerDown_ = false; Transition(false); }
void Selectable::OnSelect() { hasSelection_ = true; Transition(false); }
void Selectable::OnDeselect() { hasSelection_ = false; Transition(false); }

void Selectable::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, interactable);
    QE_FIELD(v, colors);
    QE_FIELD(v, targetGraphic);
    QE_FIELD(v, navigation);
    QE_FIELD(v, selectOnUp);
    QE_FIELD(v, selectOnDown);
    QE_FIELD(v, selectOnLeft);
    QE_FIELD(v, selectOnRight);
}

}  // namespace qe
