#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/ContentStore.h"

namespace qx {

// One balloon on a physical rope of hinged segments hanging from
// `ropeStart`. The rope is built frozen and swings once it is seen.
class BalloonScript : public qe::Behaviour {
    QE_COMPONENT(BalloonScript)

    qe::PrefabRef rope;
    qe::Ref<qe::Transform> ropeStart;
    glm::vec3 offset{0};
    // Height of one rope segment (world units).
    float segmentHeight = 0.25f;
    std::vector<qe::Ref<qe::GameObject>> ropeSegment;
    std::vector<qe::Ref<qe::Rigidbody2D>> rbRopeSegment;

    void Start() override;
    void OnBecameVisible() override;
    void DestroyBalloon();
    glm::vec3 Position() const;
    void Fields(qe::FieldVisitor& v) override;

private:
    bool unfrozen_ = false;
};

}  // namespace qx
