/*
 * Gives the system's UTC time unless a function passed to Set stands in, which is then asked on
 * each call.
 */
#include "engine/core/WallClock.h"

namespace qe {
namespace {
std::function<WallClock::TimePoint()>& Override() {
    static std::function<WallClock::TimePoint()> f;
    return f;
}
}  // namespace

WallClock::TimePoint WallClock::UtcNow() { return Override() ? Override()() : std::chrono::system_clock::now(); }

void WallClock::Set(std::function<TimePoint()> clock) { Override() = std::move(clock); }

}  // namespace qe
