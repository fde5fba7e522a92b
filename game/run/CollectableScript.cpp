/*
 * Carries a pick-up from the first touch to its disappearance. The trigger accepts colliders at or
 * below an object tagged "Player", switches off its own collider and leaves the effect to the
 * subclass's OnCollected. LateUpdate then runs the flight or, after Hide, the shrinking; lateStep_
 * switches it on and passed is the clock both share. Start must run first, because touches are
 * ignored until it has found the collider.
 */
#include "game/run/CollectableScript.h"

#include "engine/core/Time.h"
#include "game/camera/CameraScript.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"

namespace qx {

// A copy takes the settings alone: the collider, the parts and the flight state keep their
// defaults, so Start finds the copy's own.
CollectableScript::CollectableScript(const CollectableScript& other)
    : qe::Behaviour(other), levelManager(other.levelManager), length(other.length) {}

void CollectableScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, levelManager);
    QE_FIELD(v, length);
}

void CollectableScript::Start() {
    collider = gameObject()->GetComponent<qe::Collider2D>();
    // The pick-up animation lives on the visible part.
    for (int i = 0; i < transform()->childCount() && !animation; ++i)
        animation = transform()->GetChild(i)->gameObject()->GetComponentInChildren<qe::Animator>(true);
    if (!animator) animator = gameObject()->GetComponent<qe::Animator>();
    if (transform()->childCount() > 0) child = transform()->GetChild(0);
    lateStep_ = false;
}

void CollectableScript::OnTriggerEnter2D(qe::Collider2D* other) {
    if (!collider || !collider->enabled() || !other) return;
    qe::Transform* t = other->transform();
    while (t && !t->gameObject()->CompareTag("Player")) t = t->parent();
    if (!t) return;
    // Taken once: two touches in one step count once.
    collider->SetEnabled(false);
    if (animation) {
        vehicle = t->gameObject()->GetComponent<CarScript>();
        if (!vehicle) vehicle = t->gameObject()->GetComponentInChildren<CarScript>(true);
        position = transform()->position();
        animation->SetTrigger("Collected");
        collected = true;
        passed = 0;
        lateStep_ = true;
    } else if (!animator) {
        qe::Destroy(gameObject());
    }
    OnCollected();
}

void CollectableScript::LateUpdate() {
    if (!lateStep_) return;
    float dt = qe::Time::deltaTime();
    passed += dt;
    if (collected) {
        if (vehicle && length > 0) {
            // The vehicle's centre is read anew on each step, so a moving vehicle is still met:
            // with length 0.5 and passed 0.25 the object is halfway there.
            float f = std::min(passed / length, 1.0f);
            transform()->SetPosition(position + (vehicle->chassisCenter() - position) * f);
        }
        if (passed >= length) qe::Destroy(gameObject());
        return;
    }
    if (passed > 0.2f) {
        qe::Destroy(gameObject());
        return;
    }
    if (child) {
        glm::vec3 s = child->localScale();
        for (int i = 0; i < 3; ++i) s[i] = CameraScript::SmoothDamp(s[i], 0.0f, scaleVelocity[i], 0.2f, dt);
        child->SetLocalScale(s);
    }
}

void CollectableScript::Hide() {
    lateStep_ = true;
    passed = 0;
    if (collider) collider->SetEnabled(false);
}

}  // namespace qx
