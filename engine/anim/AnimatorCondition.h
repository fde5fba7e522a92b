#pragma once
#include <string>

#include "engine/core/FieldVisitor.h"

namespace qe {

// If / IfNot test a bool or trigger; Greater, Less, Equals, NotEqual compare
// a float or int with the threshold.
enum class AnimatorConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

void VisitField(FieldVisitor& v, const char* name, AnimatorConditionMode& mode);

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;

    void Fields(FieldVisitor& v) {
        QE_FIELD(v, parameter);
        QE_FIELD(v, mode);
        QE_FIELD(v, threshold);
    }
};

}  // namespace qe
