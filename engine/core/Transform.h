#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace qe {

// Position, rotation and scale in a parent/child hierarchy. Left-handed: x
// right, y up, z into the screen. Euler angles are degrees, applied z, x, y.
class Transform final : public Component {
    QE_COMPONENT(Transform)

    Transform() = default;
    ~Transform() override;
    // A copy has no parent or children of its own yet.
    Transform(const Transform& o)
        : Component(o),
          localPosition_(o.localPosition_),
          localRotation_(o.localRotation_),
          localScale_(o.localScale_),
          shiftOnly_(o.shiftOnly_) {}

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; TouchPosition(); }
    void SetLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); Touch(); }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; Touch(); }
    glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& e) { SetLocalRotation(QuatFromEuler(e)); }

    // World pose; cached, worked out again only after this transform or one
    // of its parents changed.
    glm::vec3 position() const { return World().position; }
    glm::quat rotation() const {
        if (worldDirty_ && !keepRotation_) Recompute();
        return world_.rotation;
    }
    glm::vec3 lossyScale() const {
        if (worldDirty_ && !keepRotation_) Recompute();
        return world_.scale;
    }
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const glm::vec3& e) { SetRotation(QuatFromEuler(e)); }
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) { SetPosition(p); SetRotation(q); }

    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const {
        if (worldDirty_ || matrixDirty_) RecomputeMatrix();
        return matrix_;
    }
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& d, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    Transform* root();
    bool IsChildOf(const Transform* other) const;
    // Finds a descendant by a slash-separated path of names ("Body/Head").
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Incremented whenever this transform is set; lets subsystems notice moves.
    uint32_t version() const { return version_; }
    // Changes whenever this transform or one of its parents is set.
    uint64_t worldVersion() const { return World().version; }
    // Changes whenever any transform gets a new parent (or loses its own).
    static uint64_t hierarchyVersion() { return hierarchyVersion_; }

    static glm::quat QuatFromEuler(const glm::vec3& degrees);
    static glm::vec3 EulerFromQuat(const glm::quat& q);

    void Fields(FieldVisitor& v) override;

private:
    friend class GameObject;
    friend class Engine;
    struct WorldPose {
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
        uint64_t version = 0;
    };
    const WorldPose& World() const {
        if (worldDirty_) Recompute();
        return world_;
    }
    void Recompute() const;
    void RecomputeMatrix() const;
    // Every change of the local rotation or scale comes through here.
    void Touch() {
        ++version_;
        shiftOnly_ = localRotation_ == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && localScale_ == glm::vec3(1.0f);
        Invalidate();
    }
    // Only the local position changed: the world rotation and scale stay.
    void TouchPosition() {
        ++version_;
        bool keep = !worldDirty_ || keepRotation_;
        Invalidate();
        keepRotation_ = keep;
    }
    // Marks the cached world pose of this transform and everything below it
    // stale. A stale transform's children are all stale already.
    void Invalidate();

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t version_ = 0;
    bool shiftOnly_ = true;  // unturned and unscaled: points only shift by the position
    mutable bool worldDirty_ = true;
    mutable bool matrixDirty_ = true;  // the matrix is worked out only when asked for
    mutable bool keepRotation_ = false;  // stale in position only: rotation and scale hold
    mutable WorldPose world_;
    mutable glm::mat4 matrix_{1.0f};
    inline static uint64_t hierarchyVersion_ = 0;
};

}  // namespace qe
