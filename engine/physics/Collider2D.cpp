/*
 * Keeps the settings common to the colliders and answers queries about extent and contacts.
 * Setters store a value and call Refresh, which marks the collider dirty in its PhysicsWorld
 * instead of touching fixtures, so fixtures_ can lag behind the settings. OnEnable hands the
 * collider to the world; OnDisable and the destructor take it out. Contact queries read the
 * touching state Box2D already holds, while bounds and OverlapPoint first have the world sync
 * transforms.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace qe {

using namespace phys;

// Copies settings only. The engine state keeps its defaults, so a copy starts with no fixtures and
// no world, while the material object is shared with the source.
Collider2D::Collider2D(const Collider2D& other)
    : Behaviour(other),
      isTrigger_(other.isTrigger_),
      offset_(other.offset_),
      sharedMaterial_(other.sharedMaterial_),
      usedByEffector_(other.usedByEffector_) {}

Collider2D::~Collider2D() {
    if (world_) world_->RemoveCollider(this);
}

void Collider2D::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    VisitField(v, "isTrigger", isTrigger_);
    VisitField(v, "offset", offset_);
    VisitField(v, "sharedMaterial", sharedMaterial_);
    VisitField(v, "usedByEffector", usedByEffector_);
    // Reading writes the members directly, past the setters, so the rebuild is requested here. The
    // box, circle and edge colliders visit their own fields before calling this, so those are
    // already in place.
    if (v.IsReading()) Refresh();
}

// Goes through Get() because world_ may still be null at this point, in which case Refresh would
// do nothing.
void Collider2D::OnEnable() { PhysicsWorld::Get().MarkDirty(this); }

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider2D::Refresh() {
    if (world_) world_->MarkDirty(this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    Refresh();
}

void Collider2D::SetOffset(const glm::vec2& offset) {
    offset_ = offset;
    Refresh();
}

void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    sharedMaterial_ = std::move(material);
    Refresh();
}

void Collider2D::SetUsedByEffector(bool used) {
    if (used == usedByEffector_) return;
    usedByEffector_ = used;
    Refresh();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Without a recorded body, because the collider is static or not built yet, the hierarchy is
    // searched instead.
    if (body_) return body_;
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

bool Collider2D::OneWayDirection(glm::vec2& dir) const {
    if (!usedByEffector_ || !gameObject()) return false;
    auto* e = gameObject()->GetComponent<PlatformEffector2D>();
    if (!e || !e->isActiveAndEnabled() || !e->useOneWay()) return false;
    float a = e->rotationalOffset() * kDegToRad;
    // Turns the up vector by the offset: 0 degrees gives (0, 1), 90 degrees gives (-1, 0).
    dir = {-std::sin(a), std::cos(a)};
    return true;
}

Bounds2D Collider2D::bounds() const {
    Bounds2D b;
    if (!gameObject()) return b;
    if (world_) world_->SyncTransforms();
    bool any = false;
    for (b2Fixture* f : fixtures_) {
        // A chain shape has one child per segment, and their boxes have to be merged.
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), i);
            glm::vec2 lo = ToGlm(box.lowerBound), hi = ToGlm(box.upperBound);
            // Box2D pads polygon boxes by the skin radius; take it off again.
            if (f->GetShape()->GetType() == b2Shape::e_polygon) {
                lo += glm::vec2(b2_polygonRadius);
                hi -= glm::vec2(b2_polygonRadius);
            }
            // The first box replaces the default one; merging with it would wrongly stretch the
            // result to the world origin.
            b.min = any ? glm::min(b.min, lo) : lo;
            b.max = any ? glm::max(b.max, hi) : hi;
            any = true;
        }
    }
    if (any) return b;
    // Not simulated: from the outline in the object's current pose.
    const Transform* t = transform();
    // Takes the larger of the x and y scales, made positive so that a mirrored object still gets a
    // positive radius.
    glm::vec3 s = t->lossyScale();
    float r = OutlineRadius() * std::max(std::fabs(s.x), std::fabs(s.y));
    for (const glm::vec2& p : OutlinePoints()) {
        glm::vec3 w = t->TransformPoint(glm::vec3(p + offset_, 0.0f));
        glm::vec2 lo(w.x - r, w.y - r), hi(w.x + r, w.y + r);
        b.min = any ? glm::min(b.min, lo) : lo;
        b.max = any ? glm::max(b.max, hi) : hi;
        any = true;
    }
    return b;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    if (!other) return false;
    for (b2Fixture* f : fixtures_) {
        for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next) {
            b2Contact* c = e->contact;
            if (!c->IsTouching()) continue;
            b2Fixture* fa = c->GetFixtureA();
            b2Fixture* fb = c->GetFixtureB();
            // The list belongs to the body and includes contacts of its other fixtures, so
            // contacts that do not involve f are skipped.
            b2Fixture* mine = fa == f ? fa : fb == f ? fb : nullptr;
            if (!mine) continue;
            b2Fixture* theirs = mine == fa ? fb : fa;
            if (FromUserData<Collider2D>(theirs->GetUserData().pointer) == other) return true;
        }
    }
    return false;
}

bool Collider2D::IsTouchingLayers(uint32_t layerMask) const {
    for (b2Fixture* f : fixtures_) {
        for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next) {
            b2Contact* c = e->contact;
            if (!c->IsTouching()) continue;
            b2Fixture* fa = c->GetFixtureA();
            b2Fixture* fb = c->GetFixtureB();
            if (fa != f && fb != f) continue;
            auto* o = FromUserData<Collider2D>((fa == f ? fb : fa)->GetUserData().pointer);
            // Layer 3 is tested against mask bit 8. The shift needs a layer from 0 to 31.
            if (o && o->gameObject() && (layerMask & (1u << o->gameObject()->layer()))) return true;
        }
    }
    return false;
}

int Collider2D::GetContacts(std::vector<Collider2D*>& out) const {
    // Entries already in `out` are kept but neither counted nor searched for duplicates, so the
    // no-repeat rule covers just the colliders added by this call.
    size_t before = out.size();
    for (b2Fixture* f : fixtures_) {
        for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next) {
            b2Contact* c = e->contact;
            if (!c->IsTouching()) continue;
            b2Fixture* fa = c->GetFixtureA();
            b2Fixture* fb = c->GetFixtureB();
            if (fa != f && fb != f) continue;
            auto* o = FromUserData<Collider2D>((fa == f ? fb : fa)->GetUserData().pointer);
            if (o && std::find(out.begin() + static_cast<long>(before), out.end(), o) == out.end()) out.push_back(o);
        }
    }
    return static_cast<int>(out.size() - before);
}

bool Collider2D::OverlapPoint(const glm::vec2& worldPoint) const {
    if (world_) world_->SyncTransforms();
    // Box2D's edge and chain shapes report no point as inside, so an edge collider never matches
    // here.
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(ToB2(worldPoint))) return true;
    return false;
}

}  // namespace qe
