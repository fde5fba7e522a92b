/*
 * Keeps a count of reasons to be awake, fed by a SleepingChild added beside each renderer. Only
 * the steps from 0 to 1 and from 1 to 0 touch the physics: with two renderers in view the count is
 * 2, and one leaving changes nothing.
 */
#include "game/level/SleepingObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "game/level/SleepingChild.h"

namespace qx {

QE_REGISTER_COMPONENT(SleepingObject);

void SleepingObject::Start() {
    if (prepared_) return;
    prepared_ = true;
    for (qe::Renderer* r : gameObject()->GetComponentsInChildren<qe::Renderer>(true)) {
        qe::GameObject* go = r->gameObject();
        if (go->GetComponent<SleepingChild>()) continue;
        go->AddComponent<SleepingChild>()->parent = this;
    }
    // Woken before its first frame (the run controller's wake-up): keep it awake.
    for (qe::Collider2D* c : gameObject()->GetComponentsInChildren<qe::Collider2D>(true)) {
        if (awake_ == 0) c->SetEnabled(false);
        colliders_.emplace_back(c);
    }
    for (qe::Rigidbody2D* b : gameObject()->GetComponentsInChildren<qe::Rigidbody2D>(true)) bodies_.emplace_back(b);
}

void SleepingObject::WakeUp() {
    // An early wake-up must collect the bodies and colliders first, or there would be nothing to
    // switch on.
    if (!prepared_) Start();
    if (awake_++ != 0) return;
    for (auto& b : bodies_)
        if (b) b->SetBodyType(qe::RigidbodyType2D::Dynamic);
    for (auto& c : colliders_)
        if (c) c->SetEnabled(true);
}

// Calls beyond the matching wake-ups are ignored, so the count cannot go negative. Colliders stay
// enabled.
void SleepingObject::Sleep() {
    if (awake_ <= 0) return;
    if (--awake_ != 0) return;
    for (auto& b : bodies_) {
        if (!b) continue;
        b->SetBodyType(qe::RigidbodyType2D::Static);
        b->Sleep();
    }
}

}  // namespace qx
