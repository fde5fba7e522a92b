/*
 * Works out world poses and matrices from local position, rotation and scale, and edits the
 * parent/child links. Setters store local values and mark this transform and those below it stale;
 * the next read recomputes what it needs, pulling in the parents on the way. World setters first
 * convert into the parent's space and then follow the same path. The links are raw pointers kept
 * on both sides, so changes to parent_ and children_ have to go together.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace qe {

Transform::~Transform() = default;

glm::quat Transform::QuatFromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::EulerFromQuat(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; rotation = Ry * Rx * Rz.
    float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    float m20 = m[0][2], m00 = m[0][0];
    // In Ry * Rx * Rz this element is -sin(x). Rounding can push it just past 1, where asin would
    // give NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Near x = 90 or -90 degrees, y and z turn about the same axis and can't be told apart, so
        // z is set to 0 and y takes the whole turn.
        y = std::atan2(-m20, m00);
        z = 0;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // Tiny negative angles would otherwise read as nearly a full turn: -0.0001 becomes
        // 359.9999 and then 0.
        if (deg >= 359.9995f) deg = 0;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

namespace {
// One counter serves all transforms, so a recomputed pose gets a number no other pose has had,
// even after a change of parent.
uint64_t g_worldVersions = 0;
}

void Transform::Recompute() const {
    // Same arithmetic as walking the chain each time, so cached and fresh
    // figures agree to the bit.
    if (keepRotation_) {
        // The rotation and scale in world_ still hold after a pure move, so the position is enough
        // here.
        world_.position = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    } else if (parent_) {
        const WorldPose& p = parent_->World();
        world_.position = parent_->TransformPoint(localPosition_);
        world_.rotation = p.rotation * localRotation_;
        world_.scale = p.scale * localScale_;
    } else {
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    world_.version = ++g_worldVersions;
    worldDirty_ = false;
    keepRotation_ = false;
    matrixDirty_ = true;
}

void Transform::RecomputeMatrix() const {
    // This has to come before the flag is cleared below, because Recompute marks the matrix stale
    // again.
    if (worldDirty_) Recompute();
    matrix_ = parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
    matrixDirty_ = false;
}

void Transform::Invalidate() {
    // Cleared even when already stale: a parent may have turned since the move, and then the held
    // rotation is no longer right.
    keepRotation_ = false;
    if (worldDirty_) return;
    worldDirty_ = true;
    // Reached only on the change from fresh to stale, so several moves with no read of the pose in
    // between notify once.
    if (GameObject* go = gameObject(); go && go->notifiedOfMoves_) go->NotifyPlacementChanged();
    for (Transform* c : children_) c->Invalidate();
}

void Transform::SetPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    TouchPosition();
}

namespace {
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
}  // namespace

void Transform::SetRotation(const glm::quat& q) {
    // An unturned parent changes nothing (and skipping it changes no bit).
    glm::quat inParent = q;
    if (parent_) {
        glm::quat pr = parent_->rotation();
        if (pr != kIdentity) inParent = glm::inverse(pr) * q;
    }
    // Normalizing keeps rounding from building up over repeated turns, which would let the
    // quaternion scale as well as rotate.
    localRotation_ = glm::normalize(inParent);
    Touch();
}

glm::mat4 Transform::localMatrix() const {
    // Translate * rotate * scale written out: the columns are the rotation's
    // scaled and the position, the same figures the three products give.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    return glm::mat4(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                     glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Goes up the chain one level at a time, applying scale, then rotation, then position, without
// using the cached pose.
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    // Unturned and unscaled levels (containers) only shift, to the same bit.
    glm::vec3 local = shiftOnly_ ? p + localPosition_
                                                                          : localRotation_ * (localScale_ * p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    // The recursion reaches the root first, so the levels are undone from the top down, each in
    // reverse order: position, rotation, scale.
    glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    if (shiftOnly_) return inParent - localPosition_;
    glm::vec3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to 0 can't be undone; it gives 0 rather than infinity.
    auto safe = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
    return v * glm::vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    glm::vec3 local = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(local) : local;
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    glm::vec3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    glm::vec3 r = glm::inverse(localRotation_) * inParent;
    auto safe = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
    return r * glm::vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}

void Transform::Translate(const glm::vec3& d, bool worldSpace) {
    SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(const glm::vec3& e, bool worldSpace) {
    glm::quat q = QuatFromEuler(e);
    // Multiplying on the left turns about the world's axes, on the right about the transform's
    // own.
    if (worldSpace) SetRotation(q * rotation());
    else SetLocalRotation(localRotation_ * q);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose must be read before the links change, since afterwards it would be worked out
    // under the new parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    ++hierarchyVersion_;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        if (parent_) {
            glm::vec3 ps = parent_->lossyScale();
            auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
            // Divides axis by axis: a world scale of 6 under a parent scaled by 2 becomes 3. Under
            // a parent scale of 0 the world figure is kept as the local one.
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localScale_ = ws;
        }
    }
    // The scale was written directly above, so shiftOnly_ and the cached pose must be brought up
    // to date here.
    Touch();
    if (gameObject()) gameObject()->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    std::erase(c, this);
    // The index counts places after the removal: in A, B, C, moving A to 1 gives B, A, C. Larger
    // values mean last.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Takes the first child with a matching name at each level and doesn't go back to try a later one
// of the same name. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->gameObject() && c->gameObject()->name == part) { next = c; break; }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::DetachChildren() {
    // SetParent erases from children_, so looping over the list itself would break the iteration.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr);
}

void Transform::Fields(FieldVisitor& v) {
    glm::vec3 euler = localEulerAngles();
    v.Field("position", localPosition_);
    v.Field("rotation", euler);
    v.Field("scale", localScale_);
    // Angles are turned back into a quaternion only when reading, so writing doesn't alter the
    // rotation by a round trip.
    if (v.IsReading()) localRotation_ = QuatFromEuler(euler);
    Touch();
}

}  // namespace qe
