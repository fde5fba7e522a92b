/*
 * Chooses the database backend by the prefix of the URL; whatever is not PostgreSQL ends up as a
 * SQLite file path, where the connection count has no effect.
 */
#include "server/storage/DatabaseFactory.h"

#include "server/storage/StorageError.h"
#include "server/storage/postgres/PostgresDatabase.h"
#include "server/storage/sqlite/SqliteDatabase.h"

namespace qxs {

std::shared_ptr<SqlDatabase> DatabaseFactory::Open(const std::string& url, const std::filesystem::path& dataDir,
                                                   int connections) {
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return std::make_shared<PostgresDatabase>(url, connections > 0 ? connections : PostgresDatabase::defaultConnections);
    // Drops the 7 characters of "sqlite:", so "sqlite:data/a.db" opens data/a.db.
    std::filesystem::path file = url.empty() ? dataDir / "quarrix.db"
                                 : url.rfind("sqlite:", 0) == 0 ? std::filesystem::path(url.substr(7))
                                                                : std::filesystem::path(url);
    std::error_code ec;
    // The error code keeps a failure from throwing here; SqliteDatabase is constructed either way.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return std::make_shared<SqliteDatabase>(file);
}

}  // namespace qxs
