/*
 * Lends connections to one SQLite file from a pool of at most max_. Acquire takes an idle
 * connection, opens one while open_ is below the limit, or waits. The returned pointer's deleter
 * puts the connection back, so the pool must outlive what it lends.
 */
#include "server/storage/sqlite/SqliteDatabase.h"

#include <algorithm>

#include "server/storage/sqlite/SqliteConnection.h"

namespace qxs {

SqliteDatabase::SqliteDatabase(std::filesystem::path file, int maxConnections)
    : file_(std::move(file)), max_(std::max(1, maxConnections)) {
    idle_.push_back(std::make_unique<SqliteConnection>(file_, writer_));  // fails early on a bad path
    open_ = 1;
}

SqliteDatabase::~SqliteDatabase() = default;

std::shared_ptr<SqlConnection> SqliteDatabase::Acquire() {
    std::unique_ptr<SqliteConnection> c;
    {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
        if (!idle_.empty()) {
            c = std::move(idle_.back());
            idle_.pop_back();
        } else {
            ++open_;  // opened below, outside the lock
        }
    }
    if (!c) {
        try {
            c = std::make_unique<SqliteConnection>(file_, writer_);
        } catch (...) {
            std::lock_guard lock(mutex_);
            // Gives the reserved slot back, so a waiter can try to open one.
            --open_;
            available_.notify_one();
            throw;
        }
    }
    SqliteConnection* raw = c.release();
    return std::shared_ptr<SqlConnection>(raw, [this](SqlConnection* p) {
        auto* conn = static_cast<SqliteConnection*>(p);
        // Ends a transaction left open, and with it the hold on writer_, before another caller can
        // take the connection.
        conn->Rollback();
        std::lock_guard lock(mutex_);
        idle_.emplace_back(conn);
        available_.notify_one();
    });
}

}  // namespace qxs
