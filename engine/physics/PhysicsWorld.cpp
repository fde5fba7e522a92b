/*
 * Runs the 2D simulation on one Box2D world and keeps it in agreement with the engine's
 * transforms. Components register and are marked dirty; SyncTransforms moves bodies whose
 * transforms changed, then builds the dirty colliders and after them the dirty joints. PhysicsStep
 * syncs, applies effectors, joint settings and requested moves, steps Box2D and writes the poses
 * back. Box2D's contact callbacks only record pairs and events; AfterPhysicsStep, which has to
 * follow the step, hands them to behaviours. The spatial queries sync first, so they see
 * transforms changed since the last step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Effector2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace qe {

using namespace phys;

namespace {

// A function-local static is built on first use, so the defaults can be set before there is a
// world. At the start all layers collide with each other.
std::array<uint32_t, 32>& DefaultMasks() {
    static std::array<uint32_t, 32> masks = [] {
        std::array<uint32_t, 32> m{};
        m.fill(0xFFFFFFFFu);
        return m;
    }();
    return masks;
}

bool ValidLayer(int layer) {
    if (layer >= 0 && layer < 32) return true;
    Log::Error("Layer must be in the range 0 to 31");
    return false;
}

// Writes both halves of the matrix, so bit b of masks[a] and bit a of masks[b] stay equal;
// ShouldCollide relies on this and reads one half. Turning off 3 and 5 clears bit 5 of masks[3]
// and bit 3 of masks[5]. Both indices must be 0 to 31, since a larger shift is undefined.
void SetPairBit(std::array<uint32_t, 32>& masks, int a, int b, bool collide) {
    auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    if (collide) {
        masks[ua] |= 1u << b;
        masks[ub] |= 1u << a;
    } else {
        masks[ua] &= ~(1u << b);
        masks[ub] &= ~(1u << a);
    }
}

// Gives null for a fixture without user data as well as for a null fixture. The pointer is the one
// RebuildCollider stores in the fixtures it makes.
Collider2D* ColliderOf(const b2Fixture* f) {
    return f ? FromUserData<Collider2D>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

// Nearest rigid body on the object or above it.
Rigidbody2D* NearestBody(GameObject* go) {
    for (Transform* t = go->transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

// A NaN or infinite angle shows up in its sine and cosine, so checking those covers the rotation.
bool FinitePose(const b2Transform& x) {
    return x.p.IsValid() && std::isfinite(x.q.s) && std::isfinite(x.q.c);
}

int Depth(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
    return d;
}

// Removes all copies of x and keeps the order of the rest. An absent value changes nothing, so
// callers need not check first.
template <class T>
void EraseValue(std::vector<T>& v, const T& x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

// One object serves as contact listener, contact filter and destruction listener, and forwards the
// calls to the world. As it is the filter, its ShouldCollide replaces Box2D's own category and
// mask test.
class PhysicsWorld::Listener final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
public:
    explicit Listener(PhysicsWorld& w) : w_(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return w_.ShouldCollide(a, b); }
    void BeginContact(b2Contact* c) override { w_.OnBeginContact(c); }
    void EndContact(b2Contact* c) override { w_.OnEndContact(c); }
    void PreSolve(b2Contact* c, const b2Manifold*) override { w_.OnPreSolve(c); }
    void SayGoodbye(b2Joint* j) override { w_.OnJointGone(j); }
    void SayGoodbye(b2Fixture* f) override { w_.OnFixtureGone(f); }

private:
    PhysicsWorld& w_;
};

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))), listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    world_->SetDestructionListener(listener_.get());
    b2BodyDef def;
    // A static body without fixtures: position constraints and joints without a connected body are
    // tied to it.
    ground_ = world_->CreateBody(&def);
    // This is a copy, so later changes to the defaults reach only worlds made after them.
    masks_ = DefaultMasks();
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered forgets the world before it goes.
    for (Rigidbody2D* rb : bodies_) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
        rb->constraintJoint_ = nullptr;
    }
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->body_ = nullptr;
        c->registered_ = false;
        c->dirty_ = false;
    }
    for (Joint2D* j : joints_) {
        // Joint2D's destructor and OnDisable test world_, so the null stops them from calling into
        // a world that is gone.
        j->world_ = nullptr;
        j->joint_ = nullptr;
        j->dirty_ = false;
    }
    // Detached before the Box2D world is freed, so that no callback reaches this object while it
    // is torn down.
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
    world_->SetContactFilter(nullptr);
    world_.reset();
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Get().GetSubsystem<PhysicsWorld>(); }

glm::vec2 PhysicsWorld::gravity() const { return ToGlm(world_->GetGravity()); }

void PhysicsWorld::SetGravity(const glm::vec2& g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) return;
    world_->SetGravity(ToB2(g));
    // Box2D does not integrate sleeping bodies, so without waking they would hang still under the
    // new gravity.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

// ---------------------------------------------------------------- layers

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    SetPairBit(masks_, layerA, layerB, !ignore);
    Refilter(layerA, layerB);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return (masks_[static_cast<size_t>(layerA)] & (1u << layerB)) == 0;
}

uint32_t PhysicsWorld::GetLayerCollisionMask(int layer) const {
    return (layer >= 0 && layer < 32) ? masks_[static_cast<size_t>(layer)] : 0u;
}

void PhysicsWorld::SetLayerCollisionMask(int layer, uint32_t mask) {
    if (!ValidLayer(layer)) return;
    // SetPairBit changes the other layers' masks as well: for layer 2 and mask 1, masks_[2]
    // becomes 1 and layer 0 alone keeps bit 2 set.
    for (int k = 0; k < 32; ++k) SetPairBit(masks_, layer, k, (mask >> k) & 1u);
    Refilter(layer, layer);
    for (Collider2D* c : colliders_)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

void PhysicsWorld::IgnoreDefaultLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    SetPairBit(DefaultMasks(), layerA, layerB, !ignore);
}

uint32_t PhysicsWorld::GetDefaultLayerCollisionMask(int layer) {
    return (layer >= 0 && layer < 32) ? DefaultMasks()[static_cast<size_t>(layer)] : 0u;
}

// Asks Box2D to filter the contacts of these colliders again, which it does in its next step by
// calling ShouldCollide. layer_ is the layer the world last saw; SyncTransforms brings it up to
// date.
void PhysicsWorld::Refilter(int layerA, int layerB) {
    for (Collider2D* c : colliders_)
        if (c->layer_ == layerA || c->layer_ == layerB)
            for (b2Fixture* f : c->fixtures_) f->Refilter();
}

// Layers are tested in one direction because the matrix is symmetric, effector masks in both
// because each side has its own. A fixture without a collider is let through.
bool PhysicsWorld::ShouldCollide(const b2Fixture* fa, const b2Fixture* fb) const {
    const Collider2D* a = ColliderOf(fa);
    const Collider2D* b = ColliderOf(fb);
    if (!a || !b) return true;
    if (!(masks_[static_cast<size_t>(a->layer_)] & (1u << b->layer_))) return false;
    return (a->effectorMask_ & (1u << b->layer_)) && (b->effectorMask_ & (1u << a->layer_));
}

bool PhysicsWorld::LayerInMask(const Collider2D* c, uint32_t mask) {
    return c && c->gameObject() && (mask & (1u << c->gameObject()->layer()));
}

// ---------------------------------------------------------------- bodies

uint64_t PhysicsWorld::PoseStamp(const Transform* t) const {
    uint64_t s = 1469598103934665603ull;
    for (const Transform* p = t; p; p = p->parent()) {
        // Mixes a transform's version with its address, so a move anywhere up the chain and a
        // change of parent both alter the stamp. Equal stamps are taken to mean an unmoved pose,
        // which saves comparing the poses themselves.
        s ^= static_cast<uint64_t>(p->version()) + static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        s *= 1099511628211ull;
    }
    return s;
}

// The angle a - b taken into [-pi, pi]: std::remainder's answer, which is the
// difference itself when that is less than half a turn (the common case, and
// a call saved on every body every step).
static float TurnBetween(float a, float b) {
    // For 3.1 and -3.1 radians d is 6.2, which remainder turns into about -0.083, the short way
    // across the half turn.
    const float d = a - b;
    return std::fabs(d) < b2_pi ? d : std::remainder(d, 2.0f * b2_pi);
}

// Stamp of the transforms from `t` up to, not including, `stop`.
static uint64_t StampBetween(const Transform* t, const Transform* stop) {
    uint64_t s = 1469598103934665603ull;
    for (const Transform* p = t; p && p != stop; p = p->parent()) {
        s ^= static_cast<uint64_t>(p->version()) + static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        s *= 1099511628211ull;
    }
    return s;
}

void PhysicsWorld::AddBody(Rigidbody2D* rb) {
    if (rb->body_ || !rb->gameObject()) return;
    Transform* t = rb->transform();
    b2BodyDef def;
    b2Transform pose = PlanarPose(t);
    // A pose that is not finite would spread NaN through the simulation, so the body starts at the
    // origin instead.
    if (!FinitePose(pose)) pose.SetIdentity();
    def.position = pose.p;
    def.angle = pose.q.GetAngle();
    def.type = rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
               : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                             : b2_staticBody;
    def.linearVelocity = ToB2(rb->velocity_);
    def.angularVelocity = rb->angularVelocity_ * kDegToRad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->body_ = world_->CreateBody(&def);
    rb->world_ = this;
    rb->poseStamp_ = PoseStamp(t);
    bodies_.push_back(rb);
    bodiesSorted_ = false;
    rb->ApplySettings();
    // Colliders below now belong to this body; joints waiting for it can form.
    for (Collider2D* c : rb->gameObject()->GetComponentsInChildren<Collider2D>())
        if (c->isActiveAndEnabled()) MarkDirty(c);
    for (Joint2D* j : joints_)
        if (!j->joint_) MarkDirty(j);
}

void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
    if (!rb->body_) {
        rb->world_ = nullptr;
        return;
    }
    // Saved in the fields because AddBody starts the new body from them, so the velocity survives
    // a body being removed and added again.
    rb->velocity_ = ToGlm(rb->body_->GetLinearVelocity());
    rb->angularVelocity_ = rb->body_->GetAngularVelocity() * kRadToDeg;
    // The fixtures go while the body still exists, which ends their contacts through OnEndContact.
    // Colliders that are still active are marked, and the next sync looks for a body for them
    // again.
    for (Collider2D* c : colliders_) {
        if (c->body_ != rb) continue;
        DestroyFixtures(c);
        if (c->isActiveAndEnabled()) MarkDirty(c);
    }
    // DestroyBody would free this joint too and leave the pointer dangling.
    if (rb->constraintJoint_) {
        world_->DestroyJoint(rb->constraintJoint_);
        rb->constraintJoint_ = nullptr;
    }
    b2Body* body = rb->body_;
    rb->body_ = nullptr;
    world_->DestroyBody(body);  // joints on it say goodbye and wait for a new body
    EraseValue(bodies_, rb);
    rb->world_ = nullptr;
}

void PhysicsWorld::RefreshBody(Rigidbody2D* rb) { WriteBodyPose(rb); }

// Gives the body its set mass, spread the way its solid fixtures spread theirs. Fixture inertia is
// about the body origin, so it is moved to the centre, scaled, and moved back. Two unit squares of
// density 1 at x 0 and 2 have mass 2, centre 1 and inertia 4.33. About the centre that is 2.33,
// scaled to a body mass of 4 it is 4.67, and about the origin 8.67.
void PhysicsWorld::UpdateMass(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    float m = 0.0f, inertia = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor() || f->GetDensity() <= 0.0f) continue;
        b2MassData md;
        f->GetMassData(&md);
        m += md.mass;
        center += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData out;
    out.mass = rb->mass_;
    float centerInertia;
    if (m > 0.0f) {
        center *= 1.0f / m;
        // The shapes' own distribution, scaled to the body's mass.
        centerInertia = (inertia - m * b2Dot(center, center)) * (rb->mass_ / m);
    } else {
        // Without a solid shape there is nothing to scale, so the inertia follows from the mass
        // alone: 0.2 for a mass of 2.
        centerInertia = 0.1f * rb->mass_;
    }
    if (rb->hasCustomCenter_) center = ToB2(rb->customCenter_);
    out.center = center;
    // The floor keeps the inertia positive, which SetMassData asserts once it has taken the
    // centre's share off again.
    out.I = std::max(centerInertia, 1e-6f) + rb->mass_ * b2Dot(center, center);
    b->SetMassData(&out);
}

void PhysicsWorld::UpdateConstraints(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    if (!b) return;
    // SetFixedRotation can make Box2D recompute the mass from the fixture densities, so UpdateMass
    // has to come after it, at the end.
    b->SetFixedRotation((rb->constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0);
    if (rb->constraintJoint_) {
        world_->DestroyJoint(rb->constraintJoint_);
        rb->constraintJoint_ = nullptr;
    }
    int frozen = rb->constraints_ & RigidbodyConstraints2D::FreezePosition;
    if (frozen == RigidbodyConstraints2D::FreezePosition) {
        b2RevoluteJointDef def;
        // Pins the body to the ground at its present position: it can turn but not travel.
        def.Initialize(ground_, b, b->GetPosition());
        rb->constraintJoint_ = world_->CreateJoint(&def);
    } else if (frozen != 0) {
        // Free along one world axis, turning freely.
        b2WheelJointDef def;
        // The axis is the direction that stays free: with x frozen it points along y.
        b2Vec2 axis = frozen == RigidbodyConstraints2D::FreezePositionX ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f);
        def.Initialize(ground_, b, b->GetPosition(), axis);
        rb->constraintJoint_ = world_->CreateJoint(&def);
    }
    UpdateMass(rb);
}

// Moves the body to where code put its transform. A transform knows its angle only within one
// turn, so the nearest equivalent is taken: a body at 370 degrees whose transform stands at 20
// goes to 380, not back to 20.
void PhysicsWorld::SyncBodyFromTransform(Rigidbody2D* rb) {
    Transform* t = rb->transform();
    b2Body* b = rb->body_;
    glm::vec3 p = t->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(PlanarAngle(t))) {
        // Leave the body where it is rather than feed the simulation garbage.
        Log::Error(Format("\"{0}\" was moved to a non-finite position; its body stays put", rb->gameObject()->name));
        // The new stamp taken in this call keeps the same bad move from being reported at every
        // sync.
        WriteBodyPose(rb);
        return;
    }
    // Keep the body's whole turns so hinge angles stay continuous.
    float angle = b->GetAngle() + std::remainder(PlanarAngle(t) - b->GetAngle(), 2.0f * b2_pi);
    // Angle differences within the tolerance are rounding and must not wake a resting body.
    if (p.x != b->GetPosition().x || p.y != b->GetPosition().y || std::fabs(angle - b->GetAngle()) > 1e-6f) {
        b->SetTransform(b2Vec2(p.x, p.y), angle);
        b->SetAwake(true);
    }
    rb->poseStamp_ = PoseStamp(t);
    // The constraint is still anchored at the old place and would pull the body back, so it is
    // made anew here.
    if (rb->constraintJoint_) UpdateConstraints(rb);
}

// Copies the body's pose to the transform, leaving z alone, and stamps the result so that
// SyncTransforms does not take this write for a move by code.
void PhysicsWorld::WriteBodyPose(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    if (!b) return;
    Transform* t = rb->transform();
    glm::vec3 p = t->position();
    b2Vec2 bp = b->GetPosition();
    if (p.x != bp.x || p.y != bp.y) t->SetPosition({bp.x, bp.y, p.z});
    float current = PlanarAngle(t);
    float angle = b->GetAngle();
    if (std::fabs(TurnBetween(angle, current)) > 1e-6f) {
        // Turn about z only, keeping any tilt about the other axes.
        glm::quat q = t->rotation();
        t->SetRotation(PlanarRotation(angle - current) * q);
    }
    rb->poseStamp_ = PoseStamp(t);
}

// Puts parents before children. Writing a parent's pose carries the objects below it along, so a
// child body has to be written later to get back to its own simulated place. AddBody clears
// bodiesSorted_ for new bodies; a changed parent shows in the hierarchy version.
void PhysicsWorld::SortBodies() {
    // Depths change only when a transform changes parent.
    if (bodiesSorted_ && sortedHierarchy_ == Transform::hierarchyVersion()) return;
    sortedHierarchy_ = Transform::hierarchyVersion();
    for (Rigidbody2D* rb : bodies_) {
        int d = Depth(rb->transform());
        if (d != rb->depth_) {
            rb->depth_ = d;
            bodiesSorted_ = false;
        }
    }
    if (bodiesSorted_) return;
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->depth_ < b->depth_; });
    bodiesSorted_ = true;
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::MarkDirty(Collider2D* c) {
    // The first marking also registers the collider. The build itself waits for SyncTransforms,
    // and dirty_ keeps the collider from being queued twice.
    if (!c->registered_) {
        c->registered_ = true;
        c->world_ = this;
        c->layer_ = c->gameObject() ? c->gameObject()->layer() : 0;
        colliders_.push_back(c);
    }
    if (!c->dirty_) {
        c->dirty_ = true;
        dirtyColliders_.push_back(c);
    }
}

void PhysicsWorld::RemoveCollider(Collider2D* c) {
    DestroyFixtures(c);
    EraseValue(colliders_, c);
    EraseValue(dirtyColliders_, c);
    EraseValue(staticColliders_, c);
    // RemovePair fills the hole with the last pair; counting down means that one has been looked
    // at already. Pairs still found here go without an Exit event.
    for (size_t i = pairCount_; i-- > 0;)
        if (pairs_[i].a == c || pairs_[i].b == c) RemovePair(&pairs_[i]);
    c->registered_ = false;
    c->dirty_ = false;
    c->world_ = nullptr;
}

void PhysicsWorld::DestroyFixtures(Collider2D* c) {
    std::vector<b2Fixture*> fixtures;
    // Taken by swap, so the collider already shows no fixtures while DestroyFixture calls back
    // through OnEndContact.
    fixtures.swap(c->fixtures_);
    for (b2Fixture* f : fixtures) f->GetBody()->DestroyFixture(f);  // ends its contacts
    if (c->ownBody_) {
        world_->DestroyBody(c->ownBody_);
        c->ownBody_ = nullptr;
        EraseValue(staticColliders_, c);
    }
    Rigidbody2D* rb = c->body_;
    c->body_ = nullptr;
    // Centre and inertia depend on the shapes that remain, so they are worked out again.
    if (rb && !fixtures.empty()) UpdateMass(rb);
}

// Box2D reports the fixtures it destroys along with their body, not those passed to
// DestroyFixture. Their pointers must leave the list before they dangle.
void PhysicsWorld::OnFixtureGone(b2Fixture* f) {
    if (Collider2D* c = ColliderOf(f)) EraseValue(c->fixtures_, f);
}

// Throws the collider's fixtures away and makes them again, on the nearest body at or above its
// object or, when there is none, on a static body of its own. SyncTransforms calls it for dirty
// colliders.
void PhysicsWorld::RebuildCollider(Collider2D* c) {
    c->dirty_ = false;
    DestroyFixtures(c);
    if (!c->isActiveAndEnabled()) return;
    GameObject* go = c->gameObject();
    Transform* t = c->transform();
    if (!FinitePose(PlanarPose(t))) {
        Log::Error(Format("\"{0}\" stands at a non-finite position; its collider is left out", go->name));
        c->poseStamp_ = PoseStamp(t);
        return;
    }
    Rigidbody2D* rb = NearestBody(go);
    b2Body* body;
    b2Transform frame;
    if (rb) {
        if (!rb->body_) return;  // built when the body is
        body = rb->body_;
        frame = PlanarPose(rb->transform());
    } else {
        frame = PlanarPose(t);
        b2BodyDef def;
        def.position = frame.p;
        def.angle = frame.q.GetAngle();
        body = world_->CreateBody(&def);
        c->ownBody_ = body;
        staticColliders_.push_back(c);
    }
    const glm::mat4 m = t->localToWorldMatrix();
    const glm::vec2 offset = c->offset_;
    // Takes a local point to world space, scale included, then into the body's frame. With the
    // body at (10, 0) and the collider's object at (12, 0), scaled by 2 and without offset, local
    // (1, 0) becomes world (14, 0) and then (4, 0).
    auto map = [&m, &frame, offset](const glm::vec2& p) {
        glm::vec4 w = m * glm::vec4(p + offset, 0.0f, 1.0f);
        return ToGlm(b2MulT(frame, b2Vec2(w.x, w.y)));
    };
    glm::vec3 s = t->lossyScale();
    // The larger axis wins and mirroring is ignored: a scale of (-3, 2) gives 3.
    float scale = std::max(std::fabs(s.x), std::fabs(s.y));

    // Reset first, because the effector of the last build may be gone or switched off; all bits
    // set means no restriction.
    c->effectorMask_ = 0xFFFFFFFFu;
    c->oneWayFiltered_ = false;
    if (c->usedByEffector_) {
        if (auto* e = go->GetComponent<Effector2D>(); e && e->isActiveAndEnabled() && e->useColliderMask)
            c->effectorMask_ = e->colliderMask;
        glm::vec2 dir;
        if (!dynamic_cast<EdgeCollider2D*>(c) && c->OneWayDirection(dir)) {
            auto* pe = go->GetComponent<PlatformEffector2D>();
            c->oneWayFiltered_ = true;
            // Subtracting the mapped origin removes position and offset and leaves a pure
            // direction in the body's frame, which OnPreSolve later turns with the body.
            c->oneWayDir_ = glm::normalize(map(dir) - map(glm::vec2(0.0f)));
            // Half the arc as a cosine: an arc of 180 gives 0 and one of 90 about 0.707, so a
            // narrower arc asks for a closer match.
            c->oneWayCos_ = std::cos(0.5f * std::clamp(pe->surfaceArc(), 0.0f, 360.0f) * kDegToRad);
        }
    }

    std::vector<std::unique_ptr<b2Shape>> shapes;
    c->BuildShapes(map, scale, shapes);
    for (auto& shape : shapes) {
        b2FixtureDef fd;
        fd.shape = shape.get();
        // The value cancels out in UpdateMass, which scales to the body's mass, but it has to be
        // positive for the shape to count there.
        fd.density = 1.0f;
        fd.friction = std::max(0.0f, c->friction());
        fd.restitution = std::max(0.0f, c->bounciness());
        fd.isSensor = c->isTrigger_;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        // CreateFixture clones the shape, so the local ones may be freed on return.
        c->fixtures_.push_back(body->CreateFixture(&fd));
    }
    c->layer_ = go->layer();
    c->body_ = rb;
    // Below a body the stamp covers only the transforms between the two, so the body's own motion
    // forces no rebuild. Without a body it covers the whole chain.
    c->poseStamp_ = rb ? StampBetween(t, rb->transform()) : PoseStamp(t);
    c->builtScale_ = {s.x, s.y};
    if (rb) UpdateMass(rb);
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::MarkDirty(Joint2D* j) {
    if (!j->world_) {
        j->world_ = this;
        joints_.push_back(j);
    }
    if (!j->dirty_) {
        j->dirty_ = true;
        dirtyJoints_.push_back(j);
    }
}

void PhysicsWorld::RemoveJoint(Joint2D* j) {
    DestroyJoint(j);
    EraseValue(joints_, j);
    EraseValue(dirtyJoints_, j);
    j->dirty_ = false;
    j->world_ = nullptr;
}

void PhysicsWorld::DestroyJoint(Joint2D* j) {
    if (!j->joint_) return;
    world_->DestroyJoint(j->joint_);
    j->joint_ = nullptr;
}

// Reached when a body is destroyed with joints still on it, not through DestroyJoint. The
// component is queued again so that it can form once its bodies exist. Constraint joints carry no
// user data and are passed over.
void PhysicsWorld::OnJointGone(b2Joint* joint) {
    auto* j = FromUserData<Joint2D>(joint->GetUserData().pointer);
    if (!j || j->joint_ != joint) return;
    j->joint_ = nullptr;
    if (j->isActiveAndEnabled() && !j->broken_) MarkDirty(j);
}

void PhysicsWorld::BuildJoint(Joint2D* j) {
    j->dirty_ = false;
    DestroyJoint(j);
    // Recorded before the early returns; otherwise PhysicsStep would see a difference and try to
    // build again on each step.
    j->builtFor_ = j->connectedBody.get();
    if (!j->isActiveAndEnabled() || j->broken_) return;
    Rigidbody2D* own = j->attachedRigidbody();
    if (!own || !own->body_) return;
    b2Body* other = ground_;
    // An assigned reference that yields no body forms no joint; only an unassigned one ties the
    // object to the ground.
    if (j->connectedBody.assigned()) {
        Rigidbody2D* rb = j->connectedBody.get();
        if (!rb || !rb->body_) return;  // formed once the connected body exists
        other = rb->body_;
    }
    // Box2D asserts that the two bodies of a joint differ.
    if (other == own->body_) return;
    j->joint_ = j->CreateJoint(*world_, own->body_, other);
    if (!j->joint_) return;
    j->joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(j);
    // Has to come after joint_ is set, because PushSettings reaches the joint through it.
    j->PushSettings();
}

// ---------------------------------------------------------------- effectors

void PhysicsWorld::AddEffector(Effector2D* e) {
    if (std::find(effectors_.begin(), effectors_.end(), e) == effectors_.end()) effectors_.push_back(e);
}

void PhysicsWorld::RemoveEffector(Effector2D* e) { EraseValue(effectors_, e); }

// ---------------------------------------------------------------- stepping

void PhysicsWorld::SyncTransforms() {
    // A nested call returns at once; otherwise it would work on lists the outer call is walking.
    if (syncing_) return;
    syncing_ = true;
    // Bodies are brought up to date first, since the colliders and joints built below are placed
    // relative to them.
    SortBodies();
    for (Rigidbody2D* rb : bodies_)
        if (PoseStamp(rb->transform()) != rb->poseStamp_) SyncBodyFromTransform(rb);
    for (Collider2D* c : colliders_) {
        GameObject* go = c->gameObject();
        if (go && go->layer() != c->layer_) {
            c->layer_ = go->layer();
            for (b2Fixture* f : c->fixtures_) f->Refilter();
        }
        // A collider below its body that code moved against the body.
        if (c->body_ && c->transform() != c->body_->transform() &&
            StampBetween(c->transform(), c->body_->transform()) != c->poseStamp_)
            MarkDirty(c);
    }
    for (Collider2D* c : staticColliders_) {
        Transform* t = c->transform();
        if (PoseStamp(t) == c->poseStamp_) continue;
        glm::vec3 s = t->lossyScale();
        // Scale is baked into the shapes and needs a rebuild; a plain move or turn only shifts the
        // static body.
        if (s.x != c->builtScale_.x || s.y != c->builtScale_.y) {
            MarkDirty(c);
            continue;
        }
        b2Transform pose = PlanarPose(t);
        c->poseStamp_ = PoseStamp(t);
        // The stamp is already taken, so the body rests at its last finite pose until the
        // transform changes again.
        if (!FinitePose(pose)) continue;
        c->ownBody_->SetTransform(pose.p, pose.q.GetAngle());
    }
    std::vector<Collider2D*> colliders;
    // Colliders marked during a build land in the emptied member list while the local one is
    // walked, so the loop goes on until none are left.
    while (!dirtyColliders_.empty()) {
        colliders.clear();
        colliders.swap(dirtyColliders_);
        for (Collider2D* c : colliders)
            if (c->dirty_) RebuildCollider(c);
    }
    std::vector<Joint2D*> joints;
    while (!dirtyJoints_.empty()) {
        joints.clear();
        joints.swap(dirtyJoints_);
        for (Joint2D* j : joints)
            if (j->dirty_) BuildJoint(j);
    }
    syncing_ = false;
}

void PhysicsWorld::PhysicsStep(float dt) {
    // Written this way round, the test also turns away NaN.
    if (!(dt > 0.0f)) return;
    lastDt_ = dt;
    // Effector masks are public fields: changes rebuild the colliders using them.
    for (Effector2D* e : effectors_) {
        if (e->useColliderMask == e->builtUseMask_ && e->colliderMask == e->builtMask_) continue;
        e->builtUseMask_ = e->useColliderMask;
        e->builtMask_ = e->colliderMask;
        e->RefreshColliders();
    }
    SyncTransforms();
    // An index stays usable if Apply makes the list grow. The effectors run after the sync, so
    // they work on current poses.
    for (size_t i = 0; i < effectors_.size(); ++i) effectors_[i]->Apply(*this, dt);
    const float invDt = 1.0f / dt;
    for (size_t i = 0; i < joints_.size(); ++i) {
        Joint2D* j = joints_[i];
        j->lastInvDt_ = invDt;
        // Reconnected or re-anchored by code since it was made.
        if (j->connectedBody.get() != j->builtFor_ || (j->joint_ && j->GeometryChanged())) BuildJoint(j);
        if (j->joint_) j->PushSettings();
    }
    // Moves requested by code become velocities for this one step.
    bool anyMove = false;
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->hasMove_ && !rb->hasMoveRotation_) continue;
        anyMove = true;
        b2Body* b = rb->body_;
        // Keeps the velocity from before the move, to be put back after the step. Until then
        // angularVelocity_ is in radians per second, not in degrees as AddBody reads it.
        rb->velocity_ = ToGlm(b->GetLinearVelocity());
        rb->angularVelocity_ = b->GetAngularVelocity();
        // Covers the whole distance in one step: 0.1 units at a dt of 0.02 gives a velocity of 5.
        if (rb->hasMove_) b->SetLinearVelocity((1.0f / dt) * (ToB2(rb->movePosition_) - b->GetPosition()));
        // The shortest way round: 359 degrees to 1 turns 2 degrees, not 358.
        if (rb->hasMoveRotation_)
            b->SetAngularVelocity(std::remainder(rb->moveRotation_ * kDegToRad - b->GetAngle(), 2.0f * b2_pi) / dt);
        b->SetAwake(true);
    }
    stepping_ = true;
    world_->Step(dt, velocityIterations, positionIterations);
    stepping_ = false;
    ++stepCount_;
    if (anyMove) {
        for (Rigidbody2D* rb : bodies_) {
            if (!rb->hasMove_ && !rb->hasMoveRotation_) continue;
            // Only the part that was moved gets its old velocity back, so the move leaves no speed
            // behind; the other part keeps what the step made of it.
            if (rb->hasMove_) rb->body_->SetLinearVelocity(ToB2(rb->velocity_));
            if (rb->hasMoveRotation_) rb->body_->SetAngularVelocity(rb->angularVelocity_);
            rb->hasMove_ = rb->hasMoveRotation_ = false;
        }
    }
    // Nothing since SyncTransforms can reparent a body; only new bodies need the sort.
    if (!bodiesSorted_) SortBodies();
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
        // A sleeping body is still written when its transform changed, as happens when a parent
        // written earlier in this loop carried it along.
        if (!b->IsAwake() && PoseStamp(rb->transform()) == rb->poseStamp_) continue;
        WriteBodyPose(rb);
    }
}

void PhysicsWorld::AfterPhysicsStep() {
    // Joints over their limits break.
    const float invDt = 1.0f / lastDt_;
    for (Joint2D* j : joints_) {
        if (!j->joint_) continue;
        bool finiteForce = std::isfinite(j->breakForce), finiteTorque = std::isfinite(j->breakTorque);
        // Both limits are infinite by default, and such joints are spared the work of reading
        // their reaction.
        if (!finiteForce && !finiteTorque) continue;
        float force = finiteForce ? j->joint_->GetReactionForce(invDt).Length() : 0.0f;
        float torque = finiteTorque ? std::fabs(j->joint_->GetReactionTorque(invDt)) : 0.0f;
        if ((finiteForce && force > j->breakForce) || (finiteTorque && torque > j->breakTorque))
            brokenJoints_.emplace_back(j);
    }
    for (auto& ref : brokenJoints_) {
        DestroyJoint(ref.get());
        // Keeps BuildJoint from making the joint again while the component waits to be destroyed
        // below.
        ref->broken_ = true;
    }

    // Contacts that went on through the step.
    for (size_t i = 0; i < pairCount_; ++i) {
        Pair& p = pairs_[i];
        if (p.fresh) {
            // The Enter event of this pair is already queued, so Stay starts with the following
            // step.
            p.fresh = false;
            continue;
        }
        // One contact is enough to ask, since the fixtures of a collider all sit on the same body.
        b2Contact* c = p.contacts.front();
        if (!c->GetFixtureA()->GetBody()->IsAwake() && !c->GetFixtureB()->GetBody()->IsAwake()) continue;
        // Nobody on either side to tell.
        const uint32_t bit = p.trigger ? Callback::TriggerStay : Callback::CollisionStay;
        if (!Listens(p.refA.get(), bit) && !Listens(p.refB.get(), bit)) continue;
        Event& e = PushEvent(Event::Stay, p);
        FillPoints(p, e);
        e.relativeVelocity = RelativeVelocity(p, e);
    }

    size_t n = eventCount_;
    // Callbacks may destroy colliders and so queue Exit events. The swap sends these to the other
    // buffer, for the next call, and leaves the one being walked untouched. Slots are reused, so n
    // and not the vector's size tells how many events count.
    events_.swap(delivering_);
    eventCount_ = 0;
    for (size_t i = 0; i < n; ++i) Deliver(delivering_[i]);

    if (!brokenJoints_.empty()) {
        std::vector<Ref<Joint2D>> broken;
        broken.swap(brokenJoints_);
        for (auto& ref : broken) {
            Joint2D* j = ref.get();
            // An earlier callback may have destroyed the joint component.
            if (!j) continue;
            receivers_.clear();
            CollectReceivers(j->gameObject(), Callback::JointBreak);
            std::vector<Ref<Behaviour>> receivers;
            receivers.swap(receivers_);
            for (auto& r : receivers)
                if (r) r->OnJointBreak2D(j);
            if (ref) Destroy(j);
        }
    }
}

// ---------------------------------------------------------------- contacts

PhysicsWorld::Pair* PhysicsWorld::FindPair(Collider2D* a, Collider2D* b) {
    for (size_t i = 0; i < pairCount_; ++i) {
        Pair& p = pairs_[i];
        if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return &p;
    }
    return nullptr;
}

// Slots from pairCount_ on are spare ones whose contact lists keep their memory. Growing can move
// the array, so a Pair reference held from before is no longer good.
PhysicsWorld::Pair& PhysicsWorld::AddPair() {
    if (pairCount_ == pairs_.size()) pairs_.emplace_back();
    Pair& p = pairs_[pairCount_++];
    p.contacts.clear();
    return p;
}

// Swaps the last pair into the hole, so order is not kept and a pointer to the freed slot may now
// mean another pair. The spare slot is emptied so that it refers to no collider.
void PhysicsWorld::RemovePair(Pair* p) {
    Pair& last = pairs_[pairCount_ - 1];
    if (p != &last) std::swap(*p, last);
    last.contacts.clear();
    last.refA = nullptr;
    last.refB = nullptr;
    last.a = last.b = nullptr;
    --pairCount_;
}

PhysicsWorld::Event& PhysicsWorld::PushEvent(Event::Kind kind, const Pair& p) {
    if (eventCount_ == events_.size()) events_.emplace_back();
    Event& e = events_[eventCount_++];
    e.kind = kind;
    e.trigger = p.trigger;
    e.a = p.refA;
    e.b = p.refB;
    e.points.clear();
    e.relativeVelocity = glm::vec2(0.0f);
    return e;
}

void PhysicsWorld::FillPoints(const Pair& p, Event& e) const {
    if (p.trigger) return;
    for (b2Contact* c : p.contacts) {
        if (!c->IsTouching()) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        glm::vec2 n = ToGlm(wm.normal);
        // Box2D's normal runs from fixture A to B, and a contact may list the colliders the other
        // way round than the pair does. Flipping makes the normals run from p.a to p.b.
        if (ColliderOf(c->GetFixtureA()) != p.a) n = -n;
        for (int i = 0; i < c->GetManifold()->pointCount; ++i)
            e.points.push_back({ToGlm(wm.points[i]), n, wm.separations[i]});
    }
}

// Velocity of b as seen from a, taken at the first contact point so that spin counts: a wheel
// turning on the spot still gives a value. Without points, as for triggers, the velocities of the
// centres of mass are used.
glm::vec2 PhysicsWorld::RelativeVelocity(const Pair& p, const Event& e) const {
    if (p.contacts.empty()) return glm::vec2(0.0f);
    b2Contact* c = p.contacts.front();
    b2Body* ba = c->GetFixtureA()->GetBody();
    b2Body* bb = c->GetFixtureB()->GetBody();
    if (ColliderOf(c->GetFixtureA()) != p.a) std::swap(ba, bb);
    if (e.points.empty()) return ToGlm(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    b2Vec2 at = ToB2(e.points.front().point);
    return ToGlm(bb->GetLinearVelocityFromWorldPoint(at) - ba->GetLinearVelocityFromWorldPoint(at));
}

void PhysicsWorld::OnBeginContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    // A collider may have several fixtures, and each touching pair of them is a contact of its
    // own. The first makes the Enter event; the others join the same pair.
    if (Pair* p = FindPair(a, b)) {
        p->contacts.push_back(contact);
        return;
    }
    Pair& p = AddPair();
    p.a = a;
    p.b = b;
    p.refA = a;
    p.refB = b;
    p.contacts.push_back(contact);
    // Settled by the first contact and good for the rest, because RebuildCollider gives the
    // fixtures of a collider the same sensor flag.
    p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    p.fresh = true;
    Event& e = PushEvent(Event::Enter, p);
    FillPoints(p, e);
    // Box2D reports a new contact before solving it, so this is the speed of approach, not of the
    // rebound.
    e.relativeVelocity = RelativeVelocity(p, e);
}

// Queues an Exit event when the last contact of a pair goes. Besides the step, DestroyFixtures
// leads here too. The event has to be filled before RemovePair, which empties or refills the slot
// p points to.
void PhysicsWorld::OnEndContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    Pair* p = FindPair(a, b);
    if (!p) return;
    EraseValue(p->contacts, contact);
    if (!p->contacts.empty()) return;
    Event& e = PushEvent(Event::Exit, *p);
    b2Body* ba = contact->GetFixtureA()->GetBody();
    b2Body* bb = contact->GetFixtureB()->GetBody();
    if (a != p->a) std::swap(ba, bb);
    e.relativeVelocity = ToGlm(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    RemovePair(p);
}

// Lets bodies pass a one-way collider from the wrong side. For an upward direction and an arc of
// 180 degrees the cosine is 0: a body on top gives a dot product of 1 and collides, one below
// gives -1 and passes. Box2D enables a contact again at each update, so this is decided anew every
// step, and the pair still counts as touching for the events.
void PhysicsWorld::OnPreSolve(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b || (!a->oneWayFiltered_ && !b->oneWayFiltered_)) return;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    auto passes = [&](Collider2D* platform, b2Fixture* f, b2Vec2 normalAway) {
        b2Vec2 dir = b2Mul(f->GetBody()->GetTransform().q, ToB2(platform->oneWayDir_));
        // The small allowance keeps a normal right at the edge of the arc solid despite rounding.
        return b2Dot(normalAway, dir) >= platform->oneWayCos_ - 1e-4f;
    };
    if (a->oneWayFiltered_ && !passes(a, contact->GetFixtureA(), wm.normal)) contact->SetEnabled(false);
    // The normal runs from A to B, so it is turned round to point away from b.
    if (b->oneWayFiltered_ && !passes(b, contact->GetFixtureB(), -wm.normal)) contact->SetEnabled(false);
}

void PhysicsWorld::Deliver(const Event& e) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) return;
    DeliverTo(a, b, e, false);
    // The first delivery may have destroyed a collider, so the references are asked again.
    if (e.a && e.b) DeliverTo(b, a, e, true);
}

// A cheap test that spares building a Stay event nobody wants. In doubt it says yes, which costs
// only the work, since DeliverTo looks for the receivers itself. The body's object is asked too
// when it is a different one.
bool PhysicsWorld::Listens(Collider2D* c, uint32_t callback) {
    if (!c) return true;  // let delivery sort it out
    GameObject* go = c->gameObject();
    if (!go) return true;
    if (go->callbacks() & callback) return true;
    if (c->body_ && c->body_->gameObject() == go) return false;  // its body is on the same object
    Rigidbody2D* rb = c->attachedRigidbody();
    return rb && rb->gameObject() != go && (rb->gameObject()->callbacks() & callback);
}

// Appends without clearing, since DeliverTo may call it twice for one event. References are stored
// because one receiver's callback may destroy the next.
void PhysicsWorld::CollectReceivers(GameObject* go, uint32_t callback) {
    if (!(go->callbacks() & callback)) return;
    for (auto& comp : go->components())
        if (comp->isBehaviour() && (comp->callbacks() & callback)) receivers_.emplace_back(static_cast<Behaviour*>(comp.get()));
}

void PhysicsWorld::DeliverTo(Collider2D* receiver, Collider2D* other, const Event& e, bool flip) {
    GameObject* go = receiver->gameObject();
    if (!go || !go->activeInHierarchy()) return;
    // Behaviours of the collider's object, and of its body's object when that
    // is another one, that implement this callback.
    static constexpr uint32_t kBits[2][3] = {
        {Callback::CollisionEnter, Callback::CollisionStay, Callback::CollisionExit},
        {Callback::TriggerEnter, Callback::TriggerStay, Callback::TriggerExit}};
    // Indexed by e.kind, so the columns above have to follow the order of Event::Kind.
    const uint32_t bit = kBits[e.trigger ? 1 : 0][e.kind];
    receivers_.clear();
    CollectReceivers(go, bit);
    Rigidbody2D* rb = receiver->attachedRigidbody();
    if (rb && rb->gameObject() != go) CollectReceivers(rb->gameObject(), bit);
    if (receivers_.empty()) return;
    if (!e.trigger) {
        // collision_ is shared by the deliveries and filled anew from the receiver's side:
        // collider is the other party, otherCollider the receiver itself.
        collision_.collider = other;
        collision_.otherCollider = receiver;
        collision_.rigidbody = other->attachedRigidbody();
        collision_.otherRigidbody = rb;
        collision_.gameObject = other->gameObject();
        collision_.contacts.clear();
        // Event normals point from a to b; the receiver's point from the other side to it.
        for (const ContactPoint2D& cp : e.points)
            collision_.contacts.push_back({cp.point, flip ? cp.normal : -cp.normal, cp.separation});
        // Ends up as the other side's velocity seen from the receiver. The stored value is b minus
        // a, so with b as the receiver the sign is turned.
        collision_.relativeVelocity = flip ? -e.relativeVelocity : e.relativeVelocity;
    }
    for (size_t i = 0; i < receivers_.size(); ++i) {
        Behaviour* bh = receivers_[i].get();
        // Checked before each call, since the previous behaviour may have destroyed this one or a
        // collider, or switched the object off.
        if (!bh || !bh->gameObject()->activeInHierarchy() || !e.a || !e.b) continue;
        if (e.trigger) {
            switch (e.kind) {
                case Event::Enter: bh->OnTriggerEnter2D(other); break;
                case Event::Stay: bh->OnTriggerStay2D(other); break;
                case Event::Exit: bh->OnTriggerExit2D(other); break;
            }
        } else {
            switch (e.kind) {
                case Event::Enter: bh->OnCollisionEnter2D(collision_); break;
                case Event::Stay: bh->OnCollisionStay2D(collision_); break;
                case Event::Exit: bh->OnCollisionExit2D(collision_); break;
            }
        }
    }
}

// ---------------------------------------------------------------- queries

Collider2D* PhysicsWorld::InsideCollider(const glm::vec2& point, uint32_t layerMask) {
    // The tree query yields fixtures whose boxes are near, and TestPoint decides. Returning false
    // ends the search, so among overlapping colliders the first one found wins. This does not
    // sync; the callers do so beforehand.
    struct Query : b2QueryCallback {
        b2Vec2 p;
        uint32_t mask;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if (!LayerInMask(c, mask) || !f->TestPoint(p)) return true;
            found = c;
            return false;
        }
    } q;
    q.p = ToB2(point);
    q.mask = layerMask;
    b2AABB box;
    box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&q, box);
    return q.found;
}

RaycastHit2D PhysicsWorld::Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance,
                                   uint32_t layerMask) {
    RaycastHit2D hit;
    float len = glm::length(direction);
    // The negated comparisons also catch NaN. An infinite distance is let through and cut to 1.0e5
    // below.
    if (!(len > 0.0f) || !std::isfinite(len) || !(distance >= 0.0f) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y))
        return hit;
    SyncTransforms();
    glm::vec2 d = direction / len;
    // Box2D's circles and polygons report no hit for a ray that starts inside them, so that case
    // is answered here with a hit at the origin.
    if (Collider2D* c = InsideCollider(origin, layerMask)) {
        hit.collider = c;
        hit.rigidbody = c->attachedRigidbody();
        hit.point = origin;
        hit.normal = -d;
        return hit;
    }
    float maxDistance = std::isfinite(distance) ? distance : 1.0e5f;
    // A ray without length would trip an assertion in Box2D's tree.
    if (maxDistance <= 0.0f) return hit;
    struct Cast : b2RayCastCallback {
        uint32_t mask;
        b2Fixture* best = nullptr;
        b2Vec2 point, normal;
        float fraction = 1.0f;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            // -1 tells Box2D to ignore this fixture and go on with the ray as it was.
            if (!LayerInMask(ColliderOf(f), mask)) return -1.0f;
            best = f;
            point = p;
            normal = n;
            fraction = frac;
            // Shortens the ray to this hit, so later reports cannot be farther and the last one
            // kept is the nearest.
            return frac;
        }
    } cast;
    cast.mask = layerMask;
    world_->RayCast(&cast, ToB2(origin), ToB2(origin + d * maxDistance));
    if (!cast.best) return hit;
    hit.collider = ColliderOf(cast.best);
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.point = ToGlm(cast.point);
    hit.normal = ToGlm(cast.normal);
    // The fraction is relative to the ray that was cast: 0.25 of a distance of 20 is 5.
    hit.distance = cast.fraction * maxDistance;
    hit.fraction = std::isfinite(distance) ? cast.fraction : 0.0f;
    if (!std::isfinite(distance)) hit.fraction = hit.distance / maxDistance;
    return hit;
}

Collider2D* PhysicsWorld::OverlapPoint(const glm::vec2& point, uint32_t layerMask) {
    SyncTransforms();
    return InsideCollider(point, layerMask);
}

namespace {

struct OverlapQuery : b2QueryCallback {
    const b2Shape* shape = nullptr;
    uint32_t mask = 0;
    std::vector<Collider2D*>* out = nullptr;
    bool firstOnly = false;
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (!c || !c->gameObject() || !(mask & (1u << c->gameObject()->layer()))) return true;
        // A collider with several fixtures is listed once.
        if (std::find(out->begin(), out->end(), c) != out->end()) return true;
        // The query shape is already in world coordinates, so it gets no transform of its own,
        // while the fixture's shape takes that of its body.
        b2Transform identity;
        identity.SetIdentity();
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            if (b2TestOverlap(f->GetShape(), i, shape, 0, f->GetBody()->GetTransform(), identity)) {
                out->push_back(c);
                return !firstOnly;
            }
        }
        return true;
    }
};

}  // namespace

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(const glm::vec2& center, float radius, uint32_t layerMask) {
    std::vector<Collider2D*> out;
    if (!std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y)) return out;
    SyncTransforms();
    // A circle without size is treated as a point.
    if (radius <= 0.0f) {
        if (Collider2D* c = InsideCollider(center, layerMask)) out.push_back(c);
        return out;
    }
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = radius;
    OverlapQuery q;
    q.shape = &circle;
    q.mask = layerMask;
    q.out = &out;
    b2AABB box;
    box.lowerBound = circle.m_p - b2Vec2(radius, radius);
    box.upperBound = circle.m_p + b2Vec2(radius, radius);
    world_->QueryAABB(&q, box);
    return out;
}

Collider2D* PhysicsWorld::OverlapCircle(const glm::vec2& center, float radius, uint32_t layerMask) {
    auto all = OverlapCircleAll(center, radius, layerMask);
    // This is the first one in the order of Box2D's tree, which need not be the nearest.
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> PhysicsWorld::OverlapBoxAll(const glm::vec2& center, const glm::vec2& size, float angleDegrees,
                                                     uint32_t layerMask) {
    std::vector<Collider2D*> out;
    // Negative sizes are accepted: (-2, 4) has half extents (1, 2).
    glm::vec2 h = glm::abs(size) * 0.5f;
    if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(angleDegrees) || !std::isfinite(center.x) ||
        !std::isfinite(center.y))
        return out;
    SyncTransforms();
    // When either half extent is within Box2D's own tolerance, the test falls back to the centre
    // point.
    if (h.x <= b2_linearSlop || h.y <= b2_linearSlop) {
        if (Collider2D* c = InsideCollider(center, layerMask)) out.push_back(c);
        return out;
    }
    b2PolygonShape box;
    box.SetAsBox(h.x, h.y, ToB2(center), angleDegrees * kDegToRad);
    OverlapQuery q;
    q.shape = &box;
    q.mask = layerMask;
    q.out = &out;
    b2AABB aabb;
    // The turned corners need a larger box than the half extents: a 2 by 2 box at 45 degrees
    // reaches about 1.41 from its centre.
    box.ComputeAABB(&aabb, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)), 0);
    world_->QueryAABB(&q, aabb);
    return out;
}

}  // namespace qe
