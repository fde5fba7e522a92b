#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/storage/SqlDatabase.h"

namespace qxs {

class PostgresConnection;

// A PostgreSQL database (libpqxx) with a bounded pool of connections (a
// request waits for a free one), so several server processes together stay
// within the database's connection limit.
class PostgresDatabase final : public SqlDatabase {
public:
    static constexpr int defaultConnections = 16;
    explicit PostgresDatabase(std::string url, int maxConnections = defaultConnections);
    ~PostgresDatabase() override;
    std::shared_ptr<SqlConnection> Acquire() override;
    std::string Dialect() const override { return "postgres"; }
    bool SingleProcess() const override { return false; }

private:
    std::string url_;
    int max_;
    int open_ = 0;  // connections handed out or idle
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
};

}  // namespace qxs
