#include "engine/physics/Effector2D.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace qe {

void Effector2D::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, useColliderMask);
    auto mask = static_cast<int32_t>(colliderMask);
    VisitField(v, "colliderMask", mask);
    colliderMask = static_cast<uint32_t>(mask);
}

void Effector2D::OnEnable() {
    PhysicsWorld::Get().AddEffector(this);
    RefreshColliders();
}

void Effector2D::OnDisable() {
    if (Engine* e = Engine::current())
        if (auto* w = e->FindSubsystem<PhysicsWorld>()) w->RemoveEffector(this);
    RefreshColliders();
}

void Effector2D::RefreshColliders() {
    if (!gameObject()) return;
    for (Collider2D* c : gameObject()->GetComponents<Collider2D>())
        if (c->usedByEffector()) c->Refresh();
}

}  // namespace qe
