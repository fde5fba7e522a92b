#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"

namespace qx {

// One lift cushion of a hovercraft (a child of the craft's body): casts a ray
// toward the ground and pushes the body up with a stiff, capped force, and
// turns the craft back toward level.
class HovercraftCushion final : public qe::Behaviour {
    QE_COMPONENT(HovercraftCushion)

    float liftForce = 0.0f;
    float coushinHeightCoeficient = 0.8f;
    float forceMagnitudeLimit = 2.5f;
    // Self-levelling strength, written by the craft from its suspension upgrade.
    float autoAdjustInAir = 0.0f;
    // No lift and no levelling (the craft settles after the finish).
    bool flat = false;
    // A cushion drawn mirrored to this one, squashed the same way.
    qe::Ref<qe::Transform> symetryPillow;

    // Dust blown from the ground under the cushion: the first particle
    // system below it.
    qe::ParticleSystem* dust() const { return dust_.get(); }
    const glm::vec4& dustColor() const { return cTerrain_; }

    // The dust colour: (r, g, b) of `color` with alpha 0.7.
    void SetParticleSystemColor(const glm::vec4& color);

    float coushionHeight() const { return coushionHeight_; }
    float hitDistance() const { return hitDistance_; }
    bool hitWater() const { return hitWater_; }
    const glm::vec3& down() const { return down_; }
    const glm::vec2& forceVector() const { return forceVector_; }
    uint32_t layerToIgnore() const { return layerToIgnore_; }

    // The lift force for a hit at `distance` along a unit `down`: grows with
    // the cube of the compression, capped at `forceMagnitudeLimit`.
    glm::vec2 LiftFor(float distance, const glm::vec2& down) const;

    // A ray for what holds a craft up: ground, level objects and water.
    // Other trigger areas (coins, fuel cans, light zones) are looked through.
    static qe::RaycastHit2D GroundRay(const glm::vec2& origin, const glm::vec2& direction, float distance,
                                      uint32_t layerMask);
    // Whether a hit collider is water: a trigger area on the "Water" layer.
    static bool IsWater(const qe::Collider2D* collider);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void Fields(qe::FieldVisitor& v) override;

private:
    qe::Ref<qe::Rigidbody2D> rb2D_;
    qe::Ref<qe::GameObject> downVector_;
    glm::vec3 down_{0.0f, -1.0f, 0.0f};
    float coushionHeight_ = 0.8f;
    float hitDistance_ = 0.0f;
    glm::vec3 hitPoint_{0.0f};
    glm::vec3 hitNormal_{0.0f, 1.0f, 0.0f};
    bool hitWater_ = false;
    glm::vec2 forceVector_{0.0f};
    uint32_t layerToIgnore_ = 0xFFFFFFFFu;
    qe::Ref<qe::ParticleSystem> dust_;
    glm::vec4 cTerrain_{1.0f, 1.0f, 1.0f, 0.7f};
};

}  // namespace qx
