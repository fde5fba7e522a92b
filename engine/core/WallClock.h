#pragma once
#include <chrono>
#include <functional>

namespace qe {

// The calendar clock (UTC). Tests replace it to move days forward.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint UtcNow();
    static void Set(std::function<TimePoint()> clock);  // null restores the system clock
};

}  // namespace qe
