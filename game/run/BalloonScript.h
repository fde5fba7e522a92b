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

    // Rope segment template: pivot at its bottom, its hinge anchored there.
    qe::PrefabRef rope;
    qe::Ref<qe::Transform> ropeStart;
    // From the knot to the balloon's origin; the rope ends at position - offset.
    glm::vec3 offset{0};
    // Segment height used when the rope template draws nothing to measure.
    float segmentHeight = 0.25f;
    std::vector<qe::Ref<qe::GameObject>> ropeSegment;
    std::vector<qe::Ref<qe::Rigidbody2D>> rbRopeSegment;

    void Start() override;
    void OnBecameVisible() override;
    // Removes the balloon together with its rope.
    void DestroyBalloon();
    glm::vec3 Position() const;
    void Fields(qe::FieldVisitor& v) override;

    // Height of one segment of a rope template: its renderers' bounds, else `fallback`.
    static float SegmentHeight(const qe::GameObject* ropeTemplate, float fallback);

private:
    bool unfrozen_ = false;
};

}  // namespace qx
