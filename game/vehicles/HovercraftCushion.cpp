/*
 * Holds a hovercraft up by casting a ray from the cushion and pushing the craft's body away from
 * what it hits. Start finds the body and places a marker that defines the cushion's down
 * direction. FixedUpdate then records the hit and applies lift and levelling torque, and Update
 * turns the same hit into squash, lean and dust. A hit distance of zero stands for no hit
 * throughout.
 */
#include "game/vehicles/HovercraftCushion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/vehicles/PartAngles.h"

namespace qx {

QE_REGISTER_COMPONENT(HovercraftCushion);

bool HovercraftCushion::IsWater(const qe::Collider2D* collider) {
    // Looked up once; a project without the layer gives a negative index, which the check below
    // turns into "not water".
    static const int water = qe::LayerMask::NameToLayer("Water");
    return collider && collider->isTrigger() && water >= 0 && collider->gameObject() &&
           collider->gameObject()->layer() == water;
}

qe::RaycastHit2D HovercraftCushion::GroundRay(const glm::vec2& origin, const glm::vec2& direction, float distance,
                                              uint32_t layerMask) {
    // Ray casts see trigger areas; a layer with one in the way is left out
    // and the ray cast again, a few times at most.
    for (int tries = 0; tries < 8; ++tries) {
        qe::RaycastHit2D hit = qe::PhysicsWorld::Get().Raycast(origin, direction, distance, layerMask);
        if (!hit || !hit.collider || !hit.collider->isTrigger() || IsWater(hit.collider)) return hit;
        const int layer = hit.collider->gameObject() ? hit.collider->gameObject()->layer() : 0;
        // The mask is this call's own copy, so the layer is dropped for this cast alone.
        layerMask &= ~(1u << layer);
        if (layerMask == 0) break;
    }
    return {};
}

void HovercraftCushion::SetParticleSystemColor(const glm::vec4& color) { cTerrain_ = {color.r, color.g, color.b, 0.7f}; }

glm::vec2 HovercraftCushion::LiftFor(float distance, const glm::vec2& down) const {
    // With a height of 0.8, a hit at 0.3 compresses by 0.5, and the cube is 0.125. A liftForce of
    // 40 then gives 5, which the default limit cuts to 2.5 without changing the direction.
    const float compression = std::abs(distance - coushionHeight_);
    glm::vec2 force = -down * liftForce * compression * compression * compression;
    const float length = glm::length(force);
    if (length > forceMagnitudeLimit) force *= forceMagnitudeLimit / length;
    return force;
}

void HovercraftCushion::Start() {
    qe::Transform* parent = transform()->parent();
    for (qe::Transform* t = parent; t && !rb2D_; t = t->parent()) rb2D_ = t->GetComponent<qe::Rigidbody2D>();
    qe::GameObject* marker = qe::GameObject::Create("downVector");
    // The marker hangs on the parent, not on the cushion, so it turns with the craft but ignores
    // the squash and lean that Update gives the cushion.
    marker->transform()->SetParent(parent, false);
    marker->transform()->SetPosition(transform()->position() + glm::vec3(0.0f, -1.0f, 0.0f));
    downVector_ = marker;
    // The marker sits one unit away, so the height equals the coefficient.
    coushionHeight_ = glm::distance(transform()->position(), marker->transform()->position()) * coushinHeightCoeficient;
    // Despite its name, this is passed to the ray as the mask of layers it may hit.
    layerToIgnore_ = qe::PhysicsWorld::Get().GetLayerCollisionMask(gameObject()->layer());
    dust_ = gameObject()->GetComponentInChildren<qe::ParticleSystem>(true);
}

void HovercraftCushion::FixedUpdate() {
    if (flat || !downVector_) return;
    const glm::vec3 origin = transform()->position();
    down_ = downVector_->transform()->position() - origin;
    const glm::vec2 down2(down_);
    const float downLength = glm::length(down2);
    if (downLength <= 0.0f) return;

    const qe::RaycastHit2D hit = GroundRay(glm::vec2(origin), down2 / downLength, coushionHeight_, layerToIgnore_);
    hitDistance_ = hit ? hit.distance : 0.0f;
    hitPoint_ = hit ? glm::vec3(hit.point, 0.0f) : glm::vec3(0.0f);
    hitNormal_ = hit ? glm::vec3(hit.normal, 0.0f) : glm::vec3(0.0f);

    float k = autoAdjustInAir;
    qe::Rigidbody2D* body = rb2D_.get();
    if (hit) {
        hitWater_ = IsWater(hit.collider);
        forceVector_ = LiftFor(hitDistance_, down2);
        // Water pushes straight up only, so a tilted craft gets no sideways shove from it.
        if (body) body->AddForceAtPosition(hitWater_ ? glm::vec2(0.0f, forceVector_.y) : forceVector_, glm::vec2(origin));
        if (hitDistance_ == 0.0f) k = 0.01f;
    }
    if (body) {
        // The clamp keeps rounding from handing acos a value outside its range, which would give
        // NaN.
        const float cosine = std::clamp(glm::dot(glm::vec2(0.0f, -1.0f), down2 / downLength), -1.0f, 1.0f);
        const float angle = std::acos(cosine) * 57.29578f;
        // The torque opposes the tilt: turned 20 degrees counter-clockwise, down_.x is positive
        // and the torque is -20 times k.
        body->AddTorque(k * angle * (-down_.x >= 0.0f ? 1.0f : -1.0f));
    }
}

void HovercraftCushion::Update() {
    const float distance = hitDistance_ == 0.0f ? 1.0f : hitDistance_;
    if (hitPoint_ == glm::vec3(0.0f) && downVector_) {
        hitPoint_ = downVector_->transform()->position();
        hitPoint_.z = transform()->position().z;
    }

    // Squash toward the ground.
    const float c = std::clamp(distance * 2.5f, 0.7f, 1.2f), w = 2.1f - c;
    const glm::vec3 squash(w, c, w);
    transform()->SetLocalScale(transform()->localScale() + (squash - transform()->localScale()) * 0.2f);
    if (symetryPillow) symetryPillow->SetLocalScale(squash);

    // Lean with the ground below, at most 10 degrees off the craft.
    const glm::vec3 normal = distance > 0.5f ? -down_ : hitNormal_;
    if (normal.x != 0.0f || normal.y != 0.0f) {
        const float parentZ = transform()->parent() ? transform()->parent()->eulerAngles().z : 0.0f;
        const float wanted = std::atan2(normal.y, normal.x) * 57.29578f - 90.0f;
        // Wrapping picks the short way round: wanted 5 with the parent at 350 is -345, which
        // becomes 15 and is then held to 10.
        const float delta = std::clamp(PartAngles::Wrap(wanted - parentZ), -10.0f, 10.0f);
        transform()->SetEulerAngles({0.0f, 0.0f, parentZ + delta});
    }

    if (qe::ParticleSystem* dust = dust_.get()) {
        dust->emission.enabled = distance < 0.7f && !hitWater_;
        if (dust->emission.enabled) {
            dust->main.startColor = cTerrain_;
            // Closer ground blows harder: at 0.2 the multiplier is 1.5, and the size below gets
            // half of that.
            dust->main.startSpeedMultiplier = dust->main.startLifetimeMultiplier = 1.7f - distance;
            dust->main.startSizeMultiplier = (1.7f - distance) * 0.5f;
        }
    }
}

void HovercraftCushion::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, liftForce);
    QE_FIELD(v, coushinHeightCoeficient);
    QE_FIELD(v, forceMagnitudeLimit);
    QE_FIELD(v, flat);
    QE_FIELD(v, symetryPillow);
}

}  // namespace qx
