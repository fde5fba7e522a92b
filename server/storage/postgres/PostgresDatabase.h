#pragma once
#include <chrono>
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
// within the database's connection limit. When the database refuses a new
// connection while some are open (its limit is reached), the pool serves with
// those for a while instead of failing the request.
class PostgresDatabase final : public SqlDatabase {
public:
    static constexpr int defaultConnections = 64;
    explicit PostgresDatabase(std::string url, int maxConnections = defaultConnections);
    ~PostgresDatabase() override;
    std::shared_ptr<SqlConnection> Acquire() override;
    std::string Dialect() const override { return "postgres"; }
    bool SingleProcess() const override { return false; }
    int maxConnections() const { return max_; }

private:
    using Clock = std::chrono::steady_clock;
    std::string url_;
    int max_;
    int open_ = 0;  // connections handed out, idle or being opened
    Clock::time_point growAfter_{};  // no new connection before then (the database refused one)
    bool warned_ = false;  // the refusal has been logged
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
};

}  // namespace qxs
