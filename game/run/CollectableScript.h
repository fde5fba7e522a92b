#pragma once
#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/vehicles/CarScript.h"

namespace qx {

class CarScript;
class LevelManager;

// Something the vehicle picks up by touching it: taken once, it flies into
// the vehicle while its pick-up animation plays; hidden at the end of a run
// it shrinks away.
class CollectableScript : public qe::Behaviour {
public:
    qe::Ref<LevelManager> levelManager;
    qe::Ref<qe::Collider2D> collider;
    // The pick-up animation (an animator with a "Collected" trigger on the
    // object or its children); its length is the flight time.
    qe::Ref<qe::Animator> animation;
    qe::Ref<qe::Animator> animator;
    qe::Ref<qe::Transform> child;
    qe::Ref<CarScript> vehicle;
    glm::vec3 position{0};
    float length = 0.5f;
    float passed = 0;
    bool collected = false;
    glm::vec3 scaleVelocity{0};

    virtual void OnCollected() = 0;

    void Start() override;
    void OnTriggerEnter2D(qe::Collider2D* other) override;
    void LateUpdate() override;
    void Hide();

    void Fields(qe::FieldVisitor& v) override;

protected:
    CollectableScript() = default;
    CollectableScript(const CollectableScript& other);

private:
    bool lateStep_ = false;
};

}  // namespace qx
