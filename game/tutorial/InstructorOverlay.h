#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace qx {

class Instructor;

// The instructor's dimmed screen with its hole: four dark bands around the
// hole and a bright rim on it, kept around the hole every frame. Build()
// makes a whole instructor (canvas, overlay, hole, arrow, tip, animations)
// for a screen's scene.
class InstructorOverlay final : public qe::Behaviour {
    QE_COMPONENT(InstructorOverlay)

    qe::Ref<qe::RectTransform> clearMask;
    qe::Ref<qe::RectTransform> top, bottom, left, right;

    void LateUpdate() override;

    // A new instructor object on its own screen canvas, drawn over canvases
    // of a lower sorting order.
    static Instructor* Build(int sortingOrder);
};

}  // namespace qx
