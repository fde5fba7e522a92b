/*
 * Destroy removes the referenced object, not this component's own, and does nothing when the
 * reference is empty.
 */
#include "game/props/DestroyScript.h"

#include "engine/core/ComponentRegistry.h"

namespace qx {

QE_REGISTER_COMPONENT(DestroyScript);

void DestroyScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, objectToDestroy);
}

void DestroyScript::Destroy() {
    if (objectToDestroy) qe::Destroy(objectToDestroy.get());
}

}  // namespace qx
