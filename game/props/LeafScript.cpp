/*
 * Each fixed step puts the object 4 units to the camera's right at z 0, searching by name while no
 * camera is held.
 */
#include "game/props/LeafScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace qx {

QE_REGISTER_COMPONENT(LeafScript);

void LeafScript::FixedUpdate() {
    if (!camera_)
        if (qe::GameObject* cam = qe::FindGameObject("Main Camera")) camera_ = cam->transform();
    if (!camera_) return;
    const glm::vec3 c = camera_->position();
    transform()->SetPosition({c.x + 4.0f, c.y, 0.0f});
}

}  // namespace qx
