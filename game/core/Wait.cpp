/*
 * Polls a condition against unscaled time, reporting progress before each check and stopping when
 * the condition holds or time runs out.
 */
#include "game/core/Wait.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace qx {

Wait::Wait(std::function<bool()> target, float timeout, std::function<void(float)> progress)
    : target_(std::move(target)), timeout_(timeout), progress_(std::move(progress)), start_(qe::Time::unscaledTime()) {}

bool Wait::keepWaiting() {
    float elapsed = qe::Time::unscaledTime() - start_;
    // A timeout of zero or less reports 1 and avoids the division.
    if (progress_) progress_(timeout_ > 0 ? std::clamp(elapsed / timeout_, 0.0f, 1.0f) : 1.0f);
    return !(target_ && target_()) && elapsed < timeout_;
}

}  // namespace qx
