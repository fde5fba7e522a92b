/*
 * Keeps the list of enabled projectors and builds the matrices that map world space into a
 * projector's clip space. OnEnable and OnDisable maintain the list, which holds plain pointers and
 * owns nothing.
 */
#include "engine/render/Projector.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace qe {
namespace {
std::vector<Projector*>& List() {
    static std::vector<Projector*> l;
    return l;
}
}  // namespace

const std::vector<Projector*>& Projector::all() { return List(); }

void Projector::OnEnable() {
    // A repeated enable must not list the projector twice.
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}
void Projector::OnDisable() { std::erase(List(), this); }

void Projector::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, nearClipPlane);
    QE_FIELD(v, farClipPlane);
    QE_FIELD(v, fieldOfView);
    QE_FIELD(v, aspectRatio);
    QE_FIELD(v, orthographic);
    QE_FIELD(v, orthographicSize);
    QE_FIELD(v, material);
    // The mask is visited as a signed integer and written back, so a visitor may read or change
    // it. The cast keeps all 32 bits.
    auto mask = static_cast<int32_t>(ignoreLayers);
    VisitField(v, "ignoreLayers", mask);
    ignoreLayers = static_cast<uint32_t>(mask);
}

glm::mat4 Projector::projectionMatrix() const {
    // Keeps near above zero and far beyond near, as the projections divide by their difference.
    float n = std::max(nearClipPlane, 1e-3f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic)
        return glm::orthoLH_NO(-orthographicSize * aspectRatio, orthographicSize * aspectRatio, -orthographicSize,
                               orthographicSize, n, f);
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), std::max(aspectRatio, 1e-3f), n, f);
}

glm::mat4 Projector::viewProjectionMatrix() const {
    const Transform* t = transform();
    // Built from position and rotation only, so the object's scale does not change the frustum.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return projectionMatrix() * glm::inverse(world);
}

}  // namespace qe

QE_REGISTER_COMPONENT(qe::Projector);
