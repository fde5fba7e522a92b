#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimatorCondition.h"
#include "engine/core/FieldVisitor.h"

namespace qe {

// A move from one state to another (or to "Exit"), taken when every
// condition holds and, with `hasExitTime`, once the state has played to
// `exitTime` (normalized: 1 is the end). A transition with neither
// conditions nor exit time never fires. Triggers it tests are consumed.
struct AnimatorTransition {
    static constexpr const char* AnyState = "*";
    static constexpr const char* Exit = "Exit";

    std::string from;  // a state name, or "*" for any state
    std::string to;    // a state name, or "Exit"
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool canTransitionToSelf = false;  // for "*" transitions

    void Fields(FieldVisitor& v) {
        QE_FIELD(v, from);
        QE_FIELD(v, to);
        QE_FIELD(v, conditions);
        QE_FIELD(v, hasExitTime);
        QE_FIELD(v, exitTime);
        QE_FIELD(v, canTransitionToSelf);
    }
};

}  // namespace qe
