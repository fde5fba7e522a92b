#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/storage/SqlValue.h"

namespace qxs {

// Rows of a statement's answer, with typed readers that tolerate the
// representation differences of the back ends (numbers as text, etc.).
class SqlResult {
public:
    std::vector<std::vector<SqlValue>> rows;

    bool empty() const { return rows.empty(); }
    size_t size() const { return rows.size(); }
    bool IsNull(size_t row, size_t column) const;
    int64_t Int(size_t row, size_t column, int64_t def = 0) const;
    double Real(size_t row, size_t column, double def = 0) const;
    std::string Text(size_t row, size_t column, const std::string& def = {}) const;
    std::vector<uint8_t> Bytes(size_t row, size_t column) const;
};

}  // namespace qxs
