#include "engine/ui/CanvasGroup.h"

#include "engine/core/ComponentRegistry.h"

namespace qe {

void CanvasGroup::Fields(FieldVisitor& v) {
    QE_FIELD(v, alpha);
    QE_FIELD(v, interactable);
    QE_FIELD(v, blocksRaycasts);
    QE_FIELD(v, ignoreParentGroups);
}

QE_REGISTER_COMPONENT(CanvasGroup);

}  // namespace qe
