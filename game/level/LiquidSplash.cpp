/*
 * Decides whether a collider entering a liquid area makes a splash, and if so spawns the effect,
 * plays the sound and sets the next allowed time, which the caller keeps.
 */
#include "game/level/LiquidSplash.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/core/Transform.h"
#include "game/run/LevelManager.h"

namespace qx {

bool LiquidSplash::OnEnter(qe::Behaviour& area, qe::Collider2D* entering, const LevelRect& rect,
                           float impactThreshold, float& nextSplash, const qe::PrefabRef& effect,
                           const std::shared_ptr<qe::AudioClip>& sfx, LevelManager* levelManager) {
    qe::Rigidbody2D* body = entering ? entering->attachedRigidbody() : nullptr;
    if (!body) return false;
    const glm::vec2 v = body->velocity();
    // This is the squared speed, so `impactThreshold` is in squared units too: 5 units per second
    // counts as 25.
    const float s = v.x * v.x + v.y * v.y;
    const float now = qe::Time::time();
    if (!(nextSplash < now && s >= impactThreshold)) return false;
    if (qe::GameObject* tpl = effect.get()) {
        const glm::vec3 at{entering->transform()->position().x, rect.yMax() + area.transform()->position().y, 0.0f};
        // The angle is measured from straight down: a velocity of (0, -5) gives 0 degrees, (-5,
        // -5) about 45.
        const glm::vec3 euler{0.0f, s, std::atan2(-v.x, -v.y) * 57.29f};
        qe::Instantiate(tpl, at, qe::Transform::QuatFromEuler(euler));
    }
    auto* renderer = area.GetComponent<qe::Renderer>();
    if (sfx && levelManager && renderer && renderer->isVisible()) levelManager->PlaySfxClip(sfx, 1.0f);
    // The wait starts even when no effect or sound was set.
    nextSplash = now + 1.0f;
    return true;
}

}  // namespace qx
