#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/FieldVisitor.h"

namespace qe {

// Shapes of a tween's progress over its duration.
enum class Easing {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    OutBounce, OutElastic,
    Step,  // holds the start value, jumps to the end value when done
};

// Eased progress for a linear progress t in [0, 1] (t is clamped).
float Ease(Easing easing, float t);
const char* EasingName(Easing easing);
std::optional<Easing> ParseEasing(std::string_view name);

// Authored by name ("OutBack"); an unknown name keeps the current value and warns.
void VisitField(FieldVisitor& v, const char* name, Easing& easing);

}  // namespace qe
