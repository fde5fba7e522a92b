/*
 * Holds the fade, interaction and raycast settings of a group; creating, copying or destroying one
 * tells RectTransform to drop what it has cached.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace qe {

// Rectangles cache the groups of their objects.
CanvasGroup::CanvasGroup() { RectTransform::PartsChanged(); }
// Each field is copied by hand, so a new one must be added here as well as in Fields.
CanvasGroup::CanvasGroup(const CanvasGroup& o)
    : Component(o), alpha(o.alpha), interactable(o.interactable), blocksRaycasts(o.blocksRaycasts),
      ignoreParentGroups(o.ignoreParentGroups) {
    RectTransform::PartsChanged();
}
CanvasGroup::~CanvasGroup() { RectTransform::PartsChanged(); }

void CanvasGroup::Fields(FieldVisitor& v) {
    QE_FIELD(v, alpha);
    QE_FIELD(v, interactable);
    QE_FIELD(v, blocksRaycasts);
    QE_FIELD(v, ignoreParentGroups);
}

QE_REGISTER_COMPONENT(CanvasGroup);

}  // namespace qe
