#pragma once
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/storage/SqlDatabase.h"

namespace qxs {

class SqliteConnection;

// A database file in WAL mode with a bounded pool of connections: readers
// run side by side (WAL lets them), writers take turns on one mutex. The
// bound keeps memory (a page cache per connection) in check; a request
// waits for a free connection beyond it.
class SqliteDatabase final : public SqlDatabase {
public:
    static constexpr int defaultConnections = 32;
    explicit SqliteDatabase(std::filesystem::path file, int maxConnections = defaultConnections);
    ~SqliteDatabase() override;
    std::shared_ptr<SqlConnection> Acquire() override;
    std::string Dialect() const override { return "sqlite"; }
    bool SingleProcess() const override { return true; }

private:
    std::filesystem::path file_;
    int max_;
    int open_ = 0;  // connections handed out or idle
    std::mutex mutex_;
    std::condition_variable available_;
    std::mutex writer_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_;
};

}  // namespace qxs
