/*
 * Applies a steady directional push plus linear and angular drag to the colliders that
 * CollectTargets reports. The push is given per collider, the drag per body, and dragged_ holds
 * the bodies already slowed in this call. Both vectors are members, so their storage is reused
 * from step to step.
 */
#include "engine/physics/AreaEffector2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/Rigidbody2D.h"

namespace qe {

QE_REGISTER_COMPONENT(AreaEffector2D);

using namespace phys;

void AreaEffector2D::Apply(PhysicsWorld&, float) {
    CollectTargets(targets_);
    if (targets_.empty()) return;
    // With useGlobalAngle, 0 degrees pushes along world +x and 90 along +y.
    float angle = forceAngle * kDegToRad;
    if (!useGlobalAngle) angle += PlanarAngle(transform());
    const b2Vec2 force = forceMagnitude * b2Vec2(std::cos(angle), std::sin(angle));
    dragged_.clear();
    for (Collider2D* c : targets_) {
        Rigidbody2D* rb = c->attachedRigidbody();
        b2Body* b = rb ? rb->body() : nullptr;
        if (!b) continue;
        if (forceMagnitude != 0.0f) {
            if (forceTarget == EffectorSelection2D::Collider) {
                glm::vec3 p = c->transform()->position();
                glm::vec2 at = glm::vec2(p) + c->offset();
                b->ApplyForce(force, ToB2(at), true);
            } else {
                b->ApplyForceToCenter(force, true);
            }
        }
        // This check must stay below the push: a body with three colliders inside is pushed three
        // times but slowed once.
        if (std::find(dragged_.begin(), dragged_.end(), b) != dragged_.end()) continue;
        dragged_.push_back(b);
        if (drag != 0.0f) b->ApplyForceToCenter(-drag * b->GetMass() * b->GetLinearVelocity(), true);
        if (angularDrag != 0.0f) b->ApplyTorque(-angularDrag * CentralInertia(b) * b->GetAngularVelocity(), true);
    }
}

void AreaEffector2D::Fields(FieldVisitor& v) {
    Effector2D::Fields(v);
    QE_FIELD(v, useGlobalAngle);
    QE_FIELD(v, forceAngle);
    QE_FIELD(v, forceMagnitude);
    QE_FIELD(v, drag);
    QE_FIELD(v, angularDrag);
    QE_FIELD(v, forceTarget);
}

}  // namespace qe
