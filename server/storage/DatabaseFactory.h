#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "server/storage/SqlDatabase.h"

namespace qxs {

// Opens the database a --database value names: "postgresql://…" (or
// "postgres://…") for PostgreSQL, "sqlite:PATH" or a plain path for SQLite,
// empty for quarrix.db in the data folder. `connections` bounds a PostgreSQL
// pool (0: its default).
class DatabaseFactory {
public:
    static std::shared_ptr<SqlDatabase> Open(const std::string& url, const std::filesystem::path& dataDir,
                                             int connections = 0);
};

}  // namespace qxs
