#pragma once
#include "engine/core/FieldVisitor.h"

namespace qx {

// An axis-aligned rectangle in an object's local space: its lower-left
// corner and its size.
struct LevelRect {
    float x = -1.0f, y = -1.0f, width = 2.0f, height = 1.0f;
    float xMin() const { return x; }
    float xMax() const { return x + width; }
    float yMin() const { return y; }
    float yMax() const { return y + height; }
    void Fields(qe::FieldVisitor& v) {
        QE_FIELD(v, x);
        QE_FIELD(v, y);
        QE_FIELD(v, width);
        QE_FIELD(v, height);
    }
};

}  // namespace qx
