#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qxs {

// A bound parameter or a result cell: null, integer, real, text or bytes.
struct SqlBlob {
    std::vector<uint8_t> bytes;
};
using SqlValue = std::variant<std::monostate, int64_t, double, std::string, SqlBlob>;

}  // namespace qxs
