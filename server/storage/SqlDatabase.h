#pragma once
#include <memory>
#include <string>

#include "server/storage/SqlConnection.h"

namespace qxs {

// A pool of connections to one database. A lease goes back to the pool when
// the last copy of it is dropped.
class SqlDatabase {
public:
    virtual ~SqlDatabase() = default;
    virtual std::shared_ptr<SqlConnection> Acquire() = 0;
    // "sqlite" or "postgres": picks the migration set.
    virtual std::string Dialect() const = 0;
    // True when no other process writes this database (a SQLite file is
    // served by one process); false where several servers share it.
    virtual bool SingleProcess() const = 0;
};

}  // namespace qxs
