/*
 * Judges each trigger entry by the other body's speed and passes hard enough ones to Crush, which
 * pushes the body back and replaces the prop with its effect.
 */
#include "game/props/CrushableBgObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/props/PropEffects.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(CrushableBgObject);

void CrushableBgObject::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, spawnTemplate);
    QE_FIELD(v, sfx);
    QE_FIELD(v, levelManager);
}

void CrushableBgObject::OnTriggerEnter2D(qe::Collider2D* other) {
    if (destroyed_ || !other) return;
    const glm::vec2 d = glm::vec2(transform()->position()) - glm::vec2(other->transform()->position());
    qe::Rigidbody2D* body = other->attachedRigidbody();
    const glm::vec2 v = body ? body->velocity() : glm::vec2(0.0f);
    // Squared speed, so the limits of 60 and 10 mean speeds of about 7.7 and 3.2. At speed 5 the
    // square is 25: the first entry only counts, the second crushes. A collider without a body
    // counts as standing still.
    const float s = v.x * v.x + v.y * v.y;
    if (s > 60.0f) Crush(other, d);
    else if (s > 10.0f && ++hits_ >= 2) Crush(other, d);
}

void CrushableBgObject::Crush(qe::Collider2D* other, const glm::vec2& d) {
    destroyed_ = true;
    // d points from the other collider to this prop, so the negative factor pushes the body away:
    // d of (2, 0) gives a force of (-100, 0).
    if (qe::Rigidbody2D* body = other->attachedRigidbody()) body->AddForce(-50.0f * d);
    PropEffects::Play(levelManager.get(), sfx);
    PropEffects::Spawn(spawnTemplate, *this);
    qe::Destroy(gameObject());
}

}  // namespace qx
