/*
 * Sets the height of a mask from a ride's progress, with fixed heights at the ends and a straight
 * line between them.
 */
#include "game/ui/LevelCupMask.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace qx {

QE_REGISTER_COMPONENT(LevelCupMask);

void LevelCupMask::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, height100);
    QE_FIELD(v, height99);
    QE_FIELD(v, height1);
    QE_FIELD(v, height0);
}

// The outermost limits are tested first, so values beyond 0 and 1 take the end heights. With the
// default heights 0.995 gives 56, 0.005 gives 8, and 0.5 gives 8 + 0.49 * 48 / 0.98 = 32.
float LevelCupMask::HeightFor(float progress) const {
    if (progress >= progress100) return height100;
    if (progress >= progress99) return height99;
    if (progress <= progress0) return height0;
    if (progress <= progress1) return height1;
    return height1 + (progress - progress1) * (height99 - height1) / progressDelta;
}

void LevelCupMask::SetProgress(float progress) {
    auto* rect = gameObject()->GetComponent<qe::RectTransform>();
    if (!rect) return;
    // Axis 1 is the vertical one.
    rect->SetSizeWithCurrentAnchors(1, HeightFor(progress));
}

}  // namespace qx
