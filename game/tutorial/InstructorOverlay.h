#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace qx {

class Instructor;

// The instructor's dimmed screen: one graphic over the whole screen that
// draws four dark bands around the hole (a sibling placed from the same
// centre), so the control in the hole stays bright. It takes no taps.
// Build() makes a whole instructor (canvas, overlay, hole, arrow, tip,
// animations) for a screen's scene.
class InstructorOverlay final : public qe::Graphic {
    QE_COMPONENT(InstructorOverlay)

    qe::Ref<qe::RectTransform> clearMask;

    InstructorOverlay();
    void Fields(qe::FieldVisitor& v) override;
    void Populate(qe::DrawList& list, float groupAlpha) override;

    // A new instructor object on its own screen canvas, drawn over canvases
    // of a lower sorting order.
    static Instructor* Build(int sortingOrder);
};

}  // namespace qx
