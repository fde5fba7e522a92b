/*
 * Keeps the settings of a body and passes them on to a Box2D body while one exists. OnEnable
 * registers the component with PhysicsWorld; OnDisable and the destructor take it out again.
 * Setters store the value first and then update the live body, while getters for motion and pose
 * ask the live body and otherwise fall back to stored values or the transform. Angles are degrees
 * at this interface and radians in Box2D, so they are converted on the way through.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace qe {

using namespace phys;

QE_REGISTER_COMPONENT(Rigidbody2D);

namespace {
// A non-finite value would poison the simulation; such requests are dropped.
bool Finite(float x) { return std::isfinite(x); }
bool Finite(const glm::vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// Velocities are read through the getters, so a copy of a moving body takes its current speed and
// not the last value that was set. World, body and pending moves are left at their defaults: the
// copy starts unregistered.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      bodyType_(other.bodyType_),
      mass_(other.mass_),
      linearDrag_(other.linearDrag_),
      angularDrag_(other.angularDrag_),
      gravityScale_(other.gravityScale_),
      constraints_(other.constraints_),
      simulated_(other.simulated_),
      customCenter_(other.customCenter_),
      hasCustomCenter_(other.hasCustomCenter_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

// The world was given this raw pointer in OnEnable, so it has to let go of it before the object is
// gone.
Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Get().AddBody(this); }

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody2D::Fields(FieldVisitor& v) {
    Component::Fields(v);
    VisitField(v, "bodyType", bodyType_);
    VisitField(v, "mass", mass_);
    VisitField(v, "linearDrag", linearDrag_);
    VisitField(v, "angularDrag", angularDrag_);
    VisitField(v, "gravityScale", gravityScale_);
    VisitField(v, "constraints", constraints_);
    VisitField(v, "simulated", simulated_);
    // Only reading can bring in new values. A loaded mass that is zero, negative or not finite
    // becomes 1, whereas SetMass keeps the previous mass in that case.
    if (v.IsReading()) {
        if (!std::isfinite(mass_) || mass_ <= 0.0f) mass_ = 1.0f;
        if (world_) ApplySettings();
    }
}

void Rigidbody2D::ApplySettings() {
    // A body implies a world: world_ is used below without a test of its own.
    if (!body_) return;
    b2BodyType t = bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                   : bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                             : b2_staticBody;
    if (body_->GetType() != t) body_->SetType(t);
    body_->SetLinearDamping(linearDrag_);
    body_->SetAngularDamping(angularDrag_);
    body_->SetGravityScale(gravityScale_);
    if (body_->IsEnabled() != simulated_) body_->SetEnabled(simulated_);
    world_->UpdateConstraints(this);
    // SetType makes Box2D recompute the mass from the fixtures, so the mass update must come after
    // it.
    world_->UpdateMass(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    ApplySettings();
}

void Rigidbody2D::SetMass(float mass) {
    // Rejected values leave the old mass in place, which keeps mass_ positive and finite.
    if (!std::isfinite(mass) || mass <= 0.0f) return;
    mass_ = mass;
    if (world_) world_->UpdateMass(this);
}

void Rigidbody2D::SetLinearDrag(float drag) {
    linearDrag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetConstraints(int constraints) {
    // Bits outside the mask are dropped: 12 & 7 leaves 4, which is FreezeRotation alone.
    constraints_ = constraints & RigidbodyConstraints2D::FreezeAll;
    if (world_) world_->UpdateConstraints(this);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    if (body_ && body_->IsEnabled() != simulated) body_->SetEnabled(simulated);
}

glm::vec2 Rigidbody2D::centerOfMass() const {
    if (body_) return ToGlm(body_->GetLocalCenter());
    return hasCustomCenter_ ? customCenter_ : glm::vec2(0.0f);
}

void Rigidbody2D::SetCenterOfMass(const glm::vec2& local) {
    customCenter_ = local;
    // A separate flag is needed because (0, 0) is a valid centre to choose.
    hasCustomCenter_ = true;
    if (world_) world_->UpdateMass(this);
}

void Rigidbody2D::ResetCenterOfMass() {
    hasCustomCenter_ = false;
    if (world_) world_->UpdateMass(this);
}

glm::vec2 Rigidbody2D::worldCenterOfMass() const {
    if (body_) return ToGlm(body_->GetWorldCenter());
    return GetRelativePoint(centerOfMass());
}

float Rigidbody2D::inertia() const {
    if (!body_) return 0.0f;
    // Box2D reports inertia about the body's origin. Subtracting mass times the squared distance
    // to the centre of mass moves it to that centre: 14 with mass 2 and centre (1, 2) gives 14 - 2
    // * 5 = 4.
    return body_->GetInertia() - body_->GetMass() * b2Dot(body_->GetLocalCenter(), body_->GetLocalCenter());
}

glm::vec2 Rigidbody2D::velocity() const { return body_ ? ToGlm(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(const glm::vec2& v) {
    if (!Finite(v)) return;
    velocity_ = v;
    // Box2D ignores this for static bodies and wakes a sleeping body when the velocity is not
    // zero.
    if (body_) body_->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond)) return;
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

glm::vec2 Rigidbody2D::GetPointVelocity(const glm::vec2& worldPoint) const {
    if (body_) return ToGlm(body_->GetLinearVelocityFromWorldPoint(ToB2(worldPoint)));
    glm::vec2 r = worldPoint - worldCenterOfMass();
    float w = angularVelocity_ * kDegToRad;
    // Adds the spin's share, which is perpendicular to the arm r: at 2 rad/s and r = (1, 0) it is
    // (0, 2).
    return velocity_ + glm::vec2(-w * r.y, w * r.x);
}

glm::vec2 Rigidbody2D::position() const {
    if (body_) return ToGlm(body_->GetPosition());
    glm::vec3 p = transform()->position();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    // Box2D does not wrap a body's angle, so two full turns read as 720 and not 0.
    return (body_ ? body_->GetAngle() : PlanarAngle(transform())) * kRadToDeg;
}

void Rigidbody2D::SetPosition(const glm::vec2& p) {
    if (!Finite(p)) return;
    if (body_) {
        body_->SetTransform(ToB2(p), body_->GetAngle());
        // SetTransform does not wake a sleeping body by itself.
        body_->SetAwake(true);
        if (world_) world_->RefreshBody(this);
    } else {
        glm::vec3 cur = transform()->position();
        // Physics is planar, so the object's depth is kept.
        transform()->SetPosition({p.x, p.y, cur.z});
    }
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!Finite(degrees)) return;
    if (body_) {
        body_->SetTransform(body_->GetPosition(), degrees * kDegToRad);
        body_->SetAwake(true);
        if (world_) world_->RefreshBody(this);
    } else {
        transform()->SetRotation(PlanarRotation(degrees * kDegToRad));
    }
}

// Only records the target; the body does not move here. A second call before the target is used
// replaces the first, and position and rotation have separate flags so that either can be
// requested alone.
void Rigidbody2D::MovePosition(const glm::vec2& p) {
    if (!Finite(p)) return;
    hasMove_ = true;
    movePosition_ = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!Finite(degrees)) return;
    hasMoveRotation_ = true;
    moveRotation_ = degrees;
}

void Rigidbody2D::AddForce(const glm::vec2& force, ForceMode2D mode) {
    if (!Finite(force)) return;
    // Forces need a live dynamic body; without one the request is dropped, not saved for later.
    if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    // An impulse changes the velocity at once by impulse / mass, so 6 on a mass of 2 adds 3. A
    // force is gathered by Box2D and acts over the next step. The last argument wakes the body.
    if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    else body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddRelativeForce(const glm::vec2& localForce, ForceMode2D mode) {
    // A non-finite input stays non-finite through the rotation, so the check in AddForce still
    // catches it.
    AddForce(GetRelativeVector(localForce), mode);
}

void Rigidbody2D::AddForceAtPosition(const glm::vec2& force, const glm::vec2& worldPoint, ForceMode2D mode) {
    if (!Finite(force) || !Finite(worldPoint)) return;
    if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    // Off the centre of mass this also adds spin: a push of (0, 3) applied 2 to the right of the
    // centre gives a torque of 6.
    if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!Finite(torque)) return;
    if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
    else body_->ApplyTorque(torque, true);
}

glm::vec2 Rigidbody2D::GetRelativePoint(const glm::vec2& local) const {
    if (body_) return ToGlm(body_->GetWorldPoint(ToB2(local)));
    // Without a body the pose comes from the transform: b2Mul rotates and then translates, and
    // b2MulT in GetPoint undoes both.
    return ToGlm(b2Mul(PlanarPose(transform()), ToB2(local)));
}

glm::vec2 Rigidbody2D::GetPoint(const glm::vec2& world) const {
    if (body_) return ToGlm(body_->GetLocalPoint(ToB2(world)));
    return ToGlm(b2MulT(PlanarPose(transform()), ToB2(world)));
}

glm::vec2 Rigidbody2D::GetRelativeVector(const glm::vec2& local) const {
    if (body_) return ToGlm(body_->GetWorldVector(ToB2(local)));
    // Only the rotation is applied, because a direction has no position.
    return ToGlm(b2Mul(PlanarPose(transform()).q, ToB2(local)));
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

// Box2D clears the velocities and gathered forces of a body put to sleep, so motion does not
// resume on WakeUp.
void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

}  // namespace qe
