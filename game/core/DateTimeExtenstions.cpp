/*
 * Rounds towards the past, so half a second before 1970 gives -1, not 0.
 */
#include "game/core/DateTimeExtenstions.h"

namespace qx {

int64_t DateTimeExtenstions::GetUnixTimestamp(std::chrono::system_clock::time_point time) {
    auto d = time.time_since_epoch();
    auto s = std::chrono::floor<std::chrono::seconds>(d);
    return static_cast<int64_t>(s.count());
}

}  // namespace qx
