#include "server/storage/postgres/PostgresDatabase.h"

#include "server/storage/postgres/PostgresConnection.h"

namespace qxs {

PostgresDatabase::PostgresDatabase(std::string url) : url_(std::move(url)) {
    idle_.push_back(std::make_unique<PostgresConnection>(url_));  // fails early when unreachable
}

PostgresDatabase::~PostgresDatabase() = default;

std::shared_ptr<SqlConnection> PostgresDatabase::Acquire() {
    std::unique_ptr<PostgresConnection> c;
    {
        std::lock_guard lock(mutex_);
        while (!idle_.empty() && !c) {
            c = std::move(idle_.back());
            idle_.pop_back();
            if (c->broken()) c.reset();
        }
    }
    if (!c) c = std::make_unique<PostgresConnection>(url_);
    return std::shared_ptr<SqlConnection>(c.release(), [this](SqlConnection* p) {
        auto* conn = static_cast<PostgresConnection*>(p);
        conn->Rollback();
        std::lock_guard lock(mutex_);
        idle_.emplace_back(conn);
    });
}

}  // namespace qxs
