/*
 * Keeps a gate flag's pieces kinematic until it is seen, then lets collisions and the spring joint
 * decide its fate. A collision stores a release force, the joint break applies it to the pieces
 * and marks the flag loose, and Update then moves the parent in depth. Visibility drives the rest:
 * leaving the screen puts an attached flag to rest but destroys the parent of a loose one.
 */
#include "game/props/AlpineSkiingFlag.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "game/props/PropEffects.h"

namespace qx {

QE_REGISTER_COMPONENT(AlpineSkiingFlag);

void AlpineSkiingFlag::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, flagSegments);
    QE_FIELD(v, flagDetachFX);
}

void AlpineSkiingFlag::SetSegmentsKinematic(bool kinematic) {
    for (auto& s : flagSegments)
        if (s)
            if (auto* body = s->GetComponent<qe::Rigidbody2D>()) body->SetIsKinematic(kinematic);
}

void AlpineSkiingFlag::Start() {
    // -1 or 0, and 0 counts as 1: either way into the depth.
    sign_ = qe::Random::Range(-1, 1) == 0 ? 1 : -1;
    SetSegmentsKinematic(true);
    parentTransform_ = transform()->parent();
    if (parentTransform_) parentPos_ = parentTransform_->position();
    running_ = false;
}

void AlpineSkiingFlag::Update() {
    if (!running_ || !flagIsLoose_ || !parentTransform_) return;
    glm::vec3 p = parentTransform_->position();
    p.z += static_cast<float>(sign_) * 0.05f;
    parentTransform_->SetPosition(p);
}

void AlpineSkiingFlag::OnCollisionEnter2D(const qe::Collision2D& collision) {
    // Once the flag is loose its force is settled. Until then each hit by a body overwrites the
    // last, so the latest one before the break counts.
    if (flagIsLoose_ || !collision.rigidbody) return;
    const glm::vec2 v = collision.rigidbody->velocity();
    // The sideways part keeps its sign, while the vertical part is made positive: a vertical speed
    // of -3 gives 6, raised to 10; -8 gives 16; 15 gives 30, cut to 20.
    flagReleaseForce_ = {v.x, std::clamp(std::abs(v.y) * 2.0f, 10.0f, 20.0f)};
}

void AlpineSkiingFlag::OnJointBreak2D(qe::Joint2D*) {
    if (auto* spring = GetComponent<qe::SpringJoint2D>()) spring->SetEnabled(false);
    flagIsLoose_ = true;
    // A recorded hit has a y of at least 10, so zero means that no body's hit was stored before
    // the joint broke.
    if (flagReleaseForce_.y == 0.0f) flagReleaseForce_ = {3.0f, 7.0f};
    for (auto& s : flagSegments) {
        if (!s) continue;
        if (auto* body = s->GetComponent<qe::Rigidbody2D>()) body->AddForce(flagReleaseForce_);
        if (auto* c = s->GetComponent<qe::Collider2D>()) c->SetIsTrigger(true);
    }
    PropEffects::Spawn(flagDetachFX, *this);
}

void AlpineSkiingFlag::OnBecameVisible() {
    SetSegmentsKinematic(false);
    running_ = true;
}

void AlpineSkiingFlag::OnBecameInvisible() {
    if (flagIsLoose_ && parentTransform_) {
        qe::Destroy(parentTransform_->gameObject());
        return;
    }
    SetSegmentsKinematic(true);
    running_ = false;
}

}  // namespace qx
