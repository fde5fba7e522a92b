/*
 * Turns the pointer events of the child stars into one rating. Entering or pressing a star stores
 * its number in rate, leaving clears it, and releasing sends it once through HudSeams; after that
 * done makes the row ignore further events.
 */
#include "game/hud/StarsScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/hud/HudSeams.h"

namespace qx {

QE_REGISTER_COMPONENT(StarsScript);

void StarsScript::Awake() {
    stars.clear();
    for (qe::Transform* child : transform()->children())
        if (auto* s = child->gameObject()->GetComponent<StarScript>()) stars.emplace_back(s);
}

int StarsScript::IndexOf(const StarScript* star) const {
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i].get() == star) return static_cast<int>(i) + 1;
    // Zero marks a star that is not in the row, and OnPointerDown then leaves the rate as it was.
    return 0;
}

void StarsScript::Highlight(int k) {
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetHighlighted(static_cast<int>(i) < k);
}

void StarsScript::OnPointerDown(StarScript* star) {
    if (done) return;
    int k = IndexOf(star);
    if (k == 0) return;
    Highlight(k);
    rate = k;
}

void StarsScript::OnPointerEnter(StarScript* star) {
    if (done) return;
    OnPointerDown(star);
    entered = true;
}

void StarsScript::OnPointerUp(StarScript*) {
    if (done) return;
    if (entered && rate > 0) {
        // Set before the rating goes out, so that a further event cannot send a second one.
        done = true;
        HudSeams::Rate(rate);
    } else {
        Highlight(0);
    }
}

void StarsScript::OnPointerExit(StarScript* star) {
    if (done) return;
    // Both are cleared first, so the OnPointerUp below takes its other branch and only puts the
    // highlight out.
    rate = 0;
    entered = false;
    OnPointerUp(star);
}

void StarsScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, parentPanel);
    QE_FIELD(v, entered);
    QE_FIELD(v, done);
    QE_FIELD(v, rate);
}

}  // namespace qx
