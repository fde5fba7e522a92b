/*
 * Copies the safe area's anchors onto this object's RectTransform, on the flagged edges only.
 * Awake looks up the transform, and OnEnable subscribes to SafeAreaListener, which reports the
 * current anchors at once. OnDisable ends the subscription.
 */
#include "game/platform/SafeArea.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/platform/SafeAreaListener.h"

namespace qx {

void SafeArea::Awake() { rectTransform = GetComponent<qe::RectTransform>(); }

void SafeArea::OnEnable() {
    // An id still held is dropped first, so two handlers never run for one panel.
    if (subscription_) SafeAreaListener::RemoveOnAnchorsChanged(subscription_);
    qe::Ref<SafeArea> self(this);
    subscription_ = SafeAreaListener::AddOnAnchorsChanged([self](glm::vec2 min, glm::vec2 max) {
        if (self) self->OnSafeAreaChanged(min, max);
    });
}

void SafeArea::OnDisable() {
    if (subscription_) SafeAreaListener::RemoveOnAnchorsChanged(subscription_);
    subscription_ = 0;
}

void SafeArea::OnSafeAreaChanged(glm::vec2 min, glm::vec2 max) {
    if (!rectTransform) return;
    qe::RectTransform* r = rectTransform.get();
    // An edge whose flag is off keeps its present anchor: with only top set, just anchorMax.y
    // changes.
    r->anchorMin = {left ? min.x : r->anchorMin.x, bottom ? min.y : r->anchorMin.y};
    r->anchorMax = {right ? max.x : r->anchorMax.x, top ? max.y : r->anchorMax.y};
}

void SafeArea::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, top);
    QE_FIELD(v, bottom);
    QE_FIELD(v, right);
    QE_FIELD(v, left);
}

QE_REGISTER_COMPONENT(SafeArea);

}  // namespace qx
