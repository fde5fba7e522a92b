#pragma once
#include "engine/core/FieldVisitor.h"

namespace qe {

// Hinge angle range in degrees, relative to the angle at creation.
struct JointAngleLimits2D {
    float min = 0.0f;
    float max = 359.0f;
    void Fields(FieldVisitor& v) {
        QE_FIELD(v, min);
        QE_FIELD(v, max);
    }
};

}  // namespace qe
