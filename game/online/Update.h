#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qx {

// A notice that a newer version of the app exists.
class Update {
public:
    std::optional<std::vector<std::optional<std::string>>> changelog;
    int32_t bonus = 0;
};

}  // namespace qx
