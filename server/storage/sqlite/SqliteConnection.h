#pragma once
#include <filesystem>
#include <string>
#include <unordered_map>

#include "server/storage/SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qxs {

class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(const std::filesystem::path& file);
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
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace qxs
