/*
 * Registers effectors with the physics world and finds the colliders they act on. The area and
 * buoyancy effectors call CollectTargets at the start of Apply and work on the list it fills.
 * Enabling or disabling an effector also marks the object's colliders that are used by it for a
 * rebuild.
 */
#include "engine/physics/Effector2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace qe {

void Effector2D::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, useColliderMask);
    // The mask is visited as a signed number: all bits set passes through as -1 and converts back
    // to the same bits.
    auto mask = static_cast<int32_t>(colliderMask);
    VisitField(v, "colliderMask", mask);
    colliderMask = static_cast<uint32_t>(mask);
}

void Effector2D::OnEnable() {
    PhysicsWorld::Get().AddEffector(this);
    RefreshColliders();
}

void Effector2D::OnDisable() {
    // Looks the world up step by step, so disabling still works when there is no current engine or
    // it has no physics world.
    if (Engine* e = Engine::current())
        if (auto* w = e->FindSubsystem<PhysicsWorld>()) w->RemoveEffector(this);
    RefreshColliders();
}

void Effector2D::RefreshColliders() {
    if (!gameObject()) return;
    for (Collider2D* c : gameObject()->GetComponents<Collider2D>())
        if (c->usedByEffector()) c->Refresh();
}

void Effector2D::CollectTargets(std::vector<Collider2D*>& out) const {
    out.clear();
    if (!gameObject()) return;
    // This runs every step and allocates nothing once the object's colliders are known.
    const GameObject* go = gameObject();
    // The cached pointers hold for one object at one version of its component list; a change in
    // either refills them.
    if (ownOf_ != go || ownVersion_ != go->componentsVersion()) {
        ownColliders_.clear();
        for (const auto& component : go->components())
            if (auto* c = dynamic_cast<Collider2D*>(component.get())) ownColliders_.push_back(c);
        ownOf_ = go;
        ownVersion_ = go->componentsVersion();
    }
    for (Collider2D* mine : ownColliders_) {
        // Checked on each call rather than cached, since these states can change without a change
        // to the component list.
        if (!mine->usedByEffector() || !mine->isActiveAndEnabled()) continue;
        for (b2Fixture* f : mine->fixtures()) {
            for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next) {
                b2Contact* c = e->contact;
                if (!c->IsTouching()) continue;
                b2Fixture* fa = c->GetFixtureA();
                b2Fixture* fb = c->GetFixtureB();
                if (fa != f && fb != f) continue;
                b2Fixture* theirs = fa == f ? fb : fa;
                // Triggers and bodies that are not dynamic are left out, so effectors never push
                // them.
                if (theirs->IsSensor() || theirs->GetBody()->GetType() != b2_dynamicBody) continue;
                auto* o = phys::FromUserData<Collider2D>(theirs->GetUserData().pointer);
                if (!o || o == mine || !o->gameObject() || !o->attachedRigidbody()) continue;
                // A collider can touch several of the own fixtures; listing it once keeps it from
                // getting the forces repeatedly.
                if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
            }
        }
    }
}

}  // namespace qe
