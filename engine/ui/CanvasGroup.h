#pragma once
#include "engine/core/Component.h"

namespace qe {

// Fades, disables or makes click-through a whole subtree of UI objects.
class CanvasGroup final : public Component {
    QE_COMPONENT(CanvasGroup)

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    CanvasGroup();
    CanvasGroup(const CanvasGroup& o);
    ~CanvasGroup() override;

    void Fields(FieldVisitor& v) override;
};

}  // namespace qe
