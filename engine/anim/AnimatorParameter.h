#pragma once
#include <string>

#include "engine/core/FieldVisitor.h"

namespace qe {

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

const char* AnimatorParameterTypeName(AnimatorParameterType t);
void VisitField(FieldVisitor& v, const char* name, AnimatorParameterType& type);

// A named input of an animator controller with its starting value (bools
// and triggers are set when the value is not zero).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;

    void Fields(FieldVisitor& v) {
        QE_FIELD(v, name);
        QE_FIELD(v, type);
        QE_FIELD(v, defaultValue);
    }
};

}  // namespace qe
