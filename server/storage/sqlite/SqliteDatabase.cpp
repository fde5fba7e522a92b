#include "server/storage/sqlite/SqliteDatabase.h"

#include "server/storage/sqlite/SqliteConnection.h"

namespace qxs {

SqliteDatabase::SqliteDatabase(std::filesystem::path file) : file_(std::move(file)) {
    idle_.push_back(std::make_unique<SqliteConnection>(file_, writer_));  // fails early on a bad path
}

SqliteDatabase::~SqliteDatabase() = default;

std::shared_ptr<SqlConnection> SqliteDatabase::Acquire() {
    std::unique_ptr<SqliteConnection> c;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            c = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!c) c = std::make_unique<SqliteConnection>(file_, writer_);
    SqliteConnection* raw = c.release();
    return std::shared_ptr<SqlConnection>(raw, [this](SqlConnection* p) {
        auto* conn = static_cast<SqliteConnection*>(p);
        conn->Rollback();
        std::lock_guard lock(mutex_);
        idle_.emplace_back(conn);
    });
}

}  // namespace qxs
