#pragma once
#include <chrono>
#include <cstdint>

namespace qxs {

// Unix time in whole seconds (UTC).
class ServerClock {
public:
    static int64_t Now() {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace qxs
