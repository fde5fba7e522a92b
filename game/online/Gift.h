#pragma once
#include <cstdint>
#include <string>

namespace qx {

// A one-off gift from the server. No gems means no gift.
class Gift {
public:
    std::string message;
    int32_t gems = 0;
};

}  // namespace qx
