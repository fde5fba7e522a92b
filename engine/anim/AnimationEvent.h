#pragma once
#include <cstdint>
#include <string>

#include "engine/core/FieldVisitor.h"

namespace qe {

// A named moment of an animator state, delivered to the animator's
// listeners and to the IAnimationEventReceiver components on its object.
struct AnimationEvent {
    std::string functionName;  // what the receiver should do ("OnAnimationExit", "Splash")
    float time = 0.0f;         // seconds into the state
    bool atEnd = false;        // at the state's end, whatever its length
    int32_t intParameter = 0;
    float floatParameter = 0.0f;
    std::string stringParameter;

    void Fields(FieldVisitor& v) {
        QE_FIELD(v, functionName);
        QE_FIELD(v, time);
        QE_FIELD(v, atEnd);
        QE_FIELD(v, intParameter);
        QE_FIELD(v, floatParameter);
        QE_FIELD(v, stringParameter);
    }
};

}  // namespace qe
