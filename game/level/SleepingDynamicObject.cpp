/*
 * Awake switches off the colliders below the object except its own trigger, and the first entry
 * reverses this for good, also making the bodies non-kinematic.
 */
#include "game/level/SleepingDynamicObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

namespace qx {

QE_REGISTER_COMPONENT(SleepingDynamicObject);

void SleepingDynamicObject::Awake() {
    trigger_ = GetComponent<qe::Collider2D>();
    for (qe::Collider2D* c : gameObject()->GetComponentsInChildren<qe::Collider2D>(true)) {
        if (c == trigger_.get()) continue;
        c->SetEnabled(false);
        colliders_.emplace_back(c);
    }
    if (trigger_) trigger_->SetEnabled(true);
}

void SleepingDynamicObject::OnTriggerEnter2D(qe::Collider2D*) {
    // Waking happens once; later entries must not touch bodies that are already loose.
    if (woken_) return;
    woken_ = true;
    for (auto& c : colliders_)
        if (c) c->SetEnabled(true);
    if (trigger_) trigger_->SetEnabled(false);
    for (qe::Rigidbody2D* b : gameObject()->GetComponentsInChildren<qe::Rigidbody2D>(true)) b->SetIsKinematic(false);
}

}  // namespace qx
