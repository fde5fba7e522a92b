#include "server/storage/postgres/PostgresDatabase.h"

#include <algorithm>
#include <cstdio>

#include "server/storage/postgres/PostgresConnection.h"

namespace qxs {
namespace {
// How long the pool keeps to the connections it has after the database
// refused one more.
constexpr std::chrono::seconds kRefusedPause{1};
}  // namespace

PostgresDatabase::PostgresDatabase(std::string url, int maxConnections)
    : url_(std::move(url)), max_(std::max(1, maxConnections)) {
    idle_.push_back(std::make_unique<PostgresConnection>(url_));  // fails early when unreachable
    open_ = 1;
}

PostgresDatabase::~PostgresDatabase() = default;

std::shared_ptr<SqlConnection> PostgresDatabase::Acquire() {
    std::unique_ptr<PostgresConnection> c;
    std::unique_lock lock(mutex_);
    while (!c) {
        while (!idle_.empty() && !c) {
            c = std::move(idle_.back());
            idle_.pop_back();
            if (c->broken()) {
                c.reset();
                --open_;
            }
        }
        if (c) break;
        auto now = Clock::now();
        if (open_ < max_ && now >= growAfter_) {
            ++open_;  // opened outside the lock
            lock.unlock();
            try {
                c = std::make_unique<PostgresConnection>(url_);
            } catch (...) {
                lock.lock();
                --open_;
                // With none open the database is unreachable: the request fails.
                if (open_ == 0) {
                    available_.notify_one();
                    throw;
                }
                // Else it is full (other processes, its connection limit): wait
                // for one of ours, and try to grow again later.
                if (!warned_)
                    std::fprintf(stderr, "quarrix-server: PostgreSQL refused a connection beyond %d; serving with those\n",
                                 open_);
                warned_ = true;
                growAfter_ = Clock::now() + kRefusedPause;
                continue;
            }
            lock.lock();
            break;
        }
        if (open_ < max_) available_.wait_until(lock, growAfter_);
        else available_.wait(lock);
    }
    lock.unlock();
    return std::shared_ptr<SqlConnection>(c.release(), [this](SqlConnection* p) {
        auto* conn = static_cast<PostgresConnection*>(p);
        conn->Rollback();
        std::lock_guard guard(mutex_);
        idle_.emplace_back(conn);
        available_.notify_one();
    });
}

}  // namespace qxs
