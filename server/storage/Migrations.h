#pragma once
#include <string>
#include <vector>

#include "server/storage/SqlDatabase.h"

namespace qxs {

// The numbered schema scripts built into the program (storage/migrations/<dialect>/NNN_name.sql).
struct Migration {
    int version;
    std::string name;
    std::string sql;
};

class Migrations {
public:
    static const std::vector<Migration>& For(const std::string& dialect);
    // Applies every script newer than the database's version, each in its own
    // transaction; safe when several processes start at once. Returns how many ran.
    static int Apply(SqlDatabase& database);
};

}  // namespace qxs
