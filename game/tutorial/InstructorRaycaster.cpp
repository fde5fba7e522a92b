#include "game/tutorial/InstructorRaycaster.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace qx {

QE_REGISTER_COMPONENT(InstructorRaycaster);

void InstructorRaycaster::Fields(qe::FieldVisitor& v) {
    qe::Graphic::Fields(v);
    QE_FIELD(v, clearMask);
}

void InstructorRaycaster::Populate(qe::DrawList&, float) {}

bool InstructorRaycaster::Raycast(glm::vec2 p) const {
    if (!qe::Graphic::Raycast(p)) return false;
    // A hit on the hole removes every hit of the instructor's canvas.
    if (clearMask && clearMask->gameObject()->activeInHierarchy() && clearMask->ContainsScreenPoint(p)) return false;
    return true;
}

}  // namespace qx
