#pragma once
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/storage/SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qxs {

class SqliteConnection final : public SqlConnection {
public:
    // `writer` is shared by the connections of one process: writers take
    // turns on it instead of sleeping in SQLite's busy handler.
    SqliteConnection(const std::filesystem::path& file, std::mutex& writer);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlResult Run(std::string_view sql, const std::vector<SqlValue>& params) override;
    void Script(std::string_view sql) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;

private:
    sqlite3_stmt* Prepare(std::string_view sql);
    [[noreturn]] void Fail(const std::string& what);

    sqlite3* db_ = nullptr;
    std::mutex& writer_;
    bool inTransaction_ = false;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace qxs
