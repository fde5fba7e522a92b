#include "server/storage/Migrations.h"

#include <algorithm>

#include "server/storage/StorageError.h"

namespace qxs {

// Defined in the file the build generates from the scripts.
extern const std::vector<Migration> kSqliteMigrations;
extern const std::vector<Migration> kPostgresMigrations;

const std::vector<Migration>& Migrations::For(const std::string& dialect) {
    return dialect == "postgres" ? kPostgresMigrations : kSqliteMigrations;
}

int Migrations::Apply(SqlDatabase& database) {
    auto c = database.Acquire();
    const bool postgres = database.Dialect() == "postgres";
    // PostgreSQL: one process migrates at a time (an advisory lock held for
    // the session); SQLite: BEGIN IMMEDIATE already serialises writers.
    if (postgres) c->Run("SELECT pg_advisory_lock(51731)");
    int applied = 0;
    try {
        c->Script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, name TEXT NOT NULL)");
        for (const Migration& m : For(database.Dialect())) {
            c->Begin();
            try {
                auto done = c->Run("SELECT 1 FROM schema_version WHERE version = $1", {int64_t{m.version}});
                if (done.empty()) {
                    c->Script(m.sql);
                    c->Run("INSERT INTO schema_version (version, name) VALUES ($1, $2)", {int64_t{m.version}, m.name});
                    ++applied;
                }
                c->Commit();
            } catch (...) {
                c->Rollback();
                throw;
            }
        }
    } catch (...) {
        if (postgres) c->Run("SELECT pg_advisory_unlock(51731)");
        throw;
    }
    if (postgres) c->Run("SELECT pg_advisory_unlock(51731)");
    return applied;
}

}  // namespace qxs
