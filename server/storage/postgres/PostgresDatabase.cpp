#include "server/storage/postgres/PostgresDatabase.h"

#include <algorithm>

#include "server/storage/postgres/PostgresConnection.h"

namespace qxs {

PostgresDatabase::PostgresDatabase(std::string url, int maxConnections)
    : url_(std::move(url)), max_(std::max(1, maxConnections)) {
    idle_.push_back(std::make_unique<PostgresConnection>(url_));  // fails early when unreachable
    open_ = 1;
}

PostgresDatabase::~PostgresDatabase() = default;

std::shared_ptr<SqlConnection> PostgresDatabase::Acquire() {
    std::unique_ptr<PostgresConnection> c;
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            while (!idle_.empty() && !c) {
                c = std::move(idle_.back());
                idle_.pop_back();
                if (c->broken()) {
                    c.reset();
                    --open_;
                }
            }
            if (c) break;
            if (open_ < max_) {
                ++open_;  // opened below, outside the lock
                break;
            }
            available_.wait(lock);
        }
    }
    if (!c) {
        try {
            c = std::make_unique<PostgresConnection>(url_);
        } catch (...) {
            std::lock_guard lock(mutex_);
            --open_;
            available_.notify_one();
            throw;
        }
    }
    return std::shared_ptr<SqlConnection>(c.release(), [this](SqlConnection* p) {
        auto* conn = static_cast<PostgresConnection*>(p);
        conn->Rollback();
        std::lock_guard lock(mutex_);
        idle_.emplace_back(conn);
        available_.notify_one();
    });
}

}  // namespace qxs
