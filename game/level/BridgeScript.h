#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/platform/ContentStore.h"

namespace qx {

// A rope bridge: a chain of planks from `start` to `end` (local space), each
// hinged to the one before at their lower corners, the first and the last
// hinged to the world. The planks are built static; whatever wakes them
// (a sleeping object around the bridge) lets them hang and carry.
class BridgeScript final : public qe::Behaviour {
    QE_COMPONENT(BridgeScript)

    glm::vec3 start{0, 0, 0};
    glm::vec3 end{5, 0, 0};
    qe::PrefabRef segmentTemplate;
    std::shared_ptr<qe::PhysicsMaterial2D> segmentMaterial;

    void Fields(qe::FieldVisitor& v) override;
    void Awake() override;

    // Mass and drag of each plank. Authored per bridge: the engine's solver
    // keeps a chain of the lightest planks taut only under light loads.
    float segmentMass = 0.04f;
    float segmentDrag = 3.0f;

    const std::vector<qe::Ref<qe::GameObject>>& segments() const { return segments_; }

private:
    std::vector<qe::Ref<qe::GameObject>> segments_;
};

}  // namespace qx
