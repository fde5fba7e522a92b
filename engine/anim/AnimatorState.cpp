/*
 * Gives a state's length: the authored one if positive, else the latest tween end or timed event.
 */
#include "engine/anim/AnimatorState.h"

#include <algorithm>

namespace qe {

float AnimatorState::duration() const {
    if (length > 0) return length;
    float d = 0;
    for (auto& t : tweens) d = std::max(d, t.end());
    for (auto& e : events)
        if (!e.atEnd) d = std::max(d, e.time);
    return d;
}

}  // namespace qe
