#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace qx {

// The instructor's pointer catcher: it covers the instructor's canvas and
// takes (and so blocks) every tap except those inside the hole, which fall
// through to the control below. It draws nothing; the dimming is drawn by
// the overlay's own images, which take no taps.
class InstructorRaycaster final : public qe::Graphic {
    QE_COMPONENT(InstructorRaycaster)

    qe::Ref<qe::RectTransform> clearMask;  // the hole

    void Fields(qe::FieldVisitor& v) override;
    void Populate(qe::DrawList& list, float groupAlpha) override;
    bool Raycast(glm::vec2 screenPoint) const override;
};

}  // namespace qx
