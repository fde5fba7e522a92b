#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/PropertyTween.h"
#include "engine/core/FieldVisitor.h"

namespace qe {

// A state of an animator controller: tweens played together over the
// state's length, with events at named times. A looping state starts over
// at its end; otherwise it holds its last pose.
struct AnimatorState {
    std::string name;
    std::vector<PropertyTween> tweens;
    std::vector<AnimationEvent> events;
    float length = 0.0f;  // seconds; zero: the end of the last tween or event
    bool loop = false;
    float speed = 1.0f;
    // When set, the float parameter of this name (0 to 1) places the state
    // instead of the clock (for pulses kept in step across objects).
    std::string timeParameter;

    // The state's length in seconds.
    float duration() const;

    void Fields(FieldVisitor& v) {
        QE_FIELD(v, name);
        QE_FIELD(v, tweens);
        QE_FIELD(v, events);
        QE_FIELD(v, length);
        QE_FIELD(v, loop);
        QE_FIELD(v, speed);
        QE_FIELD(v, timeParameter);
    }
};

}  // namespace qe
