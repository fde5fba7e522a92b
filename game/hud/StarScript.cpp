/*
 * Passes one star's pointer events to its row and swaps its sprite when the row tells it to,
 * deciding nothing about the rating itself.
 */
#include "game/hud/StarScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/hud/HudImages.h"
#include "game/hud/StarsScript.h"

namespace qx {

QE_REGISTER_COMPONENT(StarScript);

void StarScript::SetHighlighted(bool value) {
    highlighted_ = value;
    HudImages::SetSprite(image.get(), value ? fullSprite : emptySprite);
}

// A parent set in the fields wins over the search up the hierarchy. With neither the result is
// null, and the handlers below drop the event.
StarsScript* StarScript::row() const { return parent ? parent.get() : GetComponentInParent<StarsScript>(); }

void StarScript::OnPointerEnter(const qe::PointerEventData&) {
    if (auto* r = row()) r->OnPointerEnter(this);
}
void StarScript::OnPointerDown(const qe::PointerEventData&) {
    if (auto* r = row()) r->OnPointerDown(this);
}
void StarScript::OnPointerUp(const qe::PointerEventData&) {
    if (auto* r = row()) r->OnPointerUp(this);
}
void StarScript::OnPointerExit(const qe::PointerEventData&) {
    if (auto* r = row()) r->OnPointerExit(this);
}

void StarScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, emptySprite);
    QE_FIELD(v, fullSprite);
    QE_FIELD(v, parent);
    QE_FIELD(v, image);
}

}  // namespace qx
