#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/storage/SqlDatabase.h"

namespace qxs {

class SqliteConnection;

// A database file in WAL mode with a pool of connections (one per busy
// worker thread); writers wait for each other through SQLite's busy timeout.
class SqliteDatabase final : public SqlDatabase {
public:
    explicit SqliteDatabase(std::filesystem::path file);
    ~SqliteDatabase() override;
    std::shared_ptr<SqlConnection> Acquire() override;
    std::string Dialect() const override { return "sqlite"; }
    bool SingleProcess() const override { return true; }

private:
    std::filesystem::path file_;
    std::mutex mutex_;
    std::mutex writer_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_;
};

}  // namespace qxs
