#pragma once
#include <cstdint>
#include <string>

namespace qx {

// Durations as short localized texts ("2d 5h", "3h 07m", "4m 09s", "59s").
class TimeFormat {
public:
    static std::string formatTime(int64_t time);
};

}  // namespace qx
