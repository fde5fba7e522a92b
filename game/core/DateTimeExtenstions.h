#pragma once
#include <chrono>
#include <cstdint>

namespace qx {

class DateTimeExtenstions {
public:
    // Whole seconds since 1970-01-01 00:00:00 UTC, fraction cut off.
    static int64_t GetUnixTimestamp(std::chrono::system_clock::time_point time);
};

}  // namespace qx
