#include "game/props/RotatorScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace qx {

QE_REGISTER_COMPONENT(RotatorScript);

void RotatorScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, rotationSpeed);
}

void RotatorScript::LateUpdate() {
    // Just before the frame is drawn, and only when a camera draws it.
    auto* renderer = GetComponent<qe::Renderer>();
    if (!renderer || !renderer->isVisible()) return;
    const glm::vec3 step = rotationSpeed * qe::Time::deltaTime();
    transform()->SetLocalRotation(transform()->localRotation() * qe::Transform::QuatFromEuler(step));
}

}  // namespace qx
