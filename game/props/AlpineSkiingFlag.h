#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ContentStore.h"

namespace qx {

// A slalom gate flag on a spring: hit hard enough its joint breaks, the
// flag flies off the way it was hit and drifts away in depth; once it leaves
// the screen the whole gate is gone. Its pieces simulate only in view.
class AlpineSkiingFlag final : public qe::Behaviour {
    QE_COMPONENT(AlpineSkiingFlag)

    std::vector<qe::Ref<qe::GameObject>> flagSegments;
    qe::PrefabRef flagDetachFX;

    void Fields(qe::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const qe::Collision2D& collision) override;
    void OnJointBreak2D(qe::Joint2D* joint) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    bool flagIsLoose() const { return flagIsLoose_; }
    glm::vec2 flagReleaseForce() const { return flagReleaseForce_; }
    int sign() const { return sign_; }
    bool running() const { return running_; }

private:
    void SetSegmentsKinematic(bool kinematic);
    bool flagIsLoose_ = false;
    glm::vec2 flagReleaseForce_{0.0f};
    int sign_ = 1;
    qe::Ref<qe::Transform> parentTransform_;
    glm::vec3 parentPos_{0.0f};
    bool running_ = false;
};

}  // namespace qx
