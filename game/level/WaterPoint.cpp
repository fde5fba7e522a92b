/*
 * Gives its body a velocity taken from whatever body enters its trigger, skipping its siblings.
 */
#include "game/level/WaterPoint.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace qx {

QE_REGISTER_COMPONENT(WaterPoint);

void WaterPoint::OnTriggerEnter2D(qe::Collider2D* other) {
    qe::Rigidbody2D* theirs = other ? other->attachedRigidbody() : nullptr;
    auto* mine = GetComponent<qe::Rigidbody2D>();
    if (!theirs || !mine || theirs == mine) return;
    // Neighbouring points overlap; only what falls in moves the surface.
    if (other->transform()->parent() == transform()->parent()) return;
    const glm::vec2 v = theirs->velocity();
    // An entering velocity of (4, 0) becomes (4, 0.6), a small lift, while (1, -3) is taken over
    // unchanged.
    mine->SetVelocity({v.x, v.y > -0.2f ? std::abs(v.x) * 0.15f : v.y});
}

}  // namespace qx
