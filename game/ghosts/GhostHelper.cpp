/*
 * Turns a transform into a ghost position and sets layers by recursion, each object before its
 * children, so a whole hierarchy changes in one call.
 */
#include "game/ghosts/GhostHelper.h"

namespace qx {

GhostPosition GhostHelper::GetGhostPosition(const qe::Transform& transform) {
    glm::vec3 p = transform.position();
    return GhostPosition::FromPose(p.x, p.y, transform.eulerAngles().z);
}

void GhostHelper::SetLayer(qe::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (qe::Transform* child : object.transform()->children()) SetLayer(*child->gameObject(), layer);
}

}  // namespace qx
