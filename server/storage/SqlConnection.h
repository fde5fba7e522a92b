#pragma once
#include <string_view>
#include <vector>

#include "server/storage/SqlResult.h"

namespace qxs {

// One database connection. Statements use $1, $2, ... placeholders and are
// always prepared (and cached by text); values are bound, never spliced in.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlResult Run(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    // Runs a script of several statements without parameters (migrations).
    virtual void Script(std::string_view sql) = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};

}  // namespace qxs
