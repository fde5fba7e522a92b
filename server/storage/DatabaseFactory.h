#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "server/storage/SqlDatabase.h"

namespace qxs {

// Opens the database a --database value names: "postgresql://…" (or
// "postgres://…") for PostgreSQL, "sqlite:PATH" or a plain path for SQLite,
// empty for quarrix.db in the data folder.
class DatabaseFactory {
public:
    static std::shared_ptr<SqlDatabase> Open(const std::string& url, const std::filesystem::path& dataDir);
};

}  // namespace qxs
