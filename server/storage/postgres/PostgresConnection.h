/*
 * Declares a SqlConnection over one libpqxx session, which keeps its prepared statements by text
 * and remembers whether Begin opened a transaction.
 */
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "server/storage/SqlConnection.h"

#include <pqxx/connection>

namespace qxs {

class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection() override;
    SqlResult Run(std::string_view sql, const std::vector<SqlValue>& params) override;
    void Script(std::string_view sql) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool broken() const;

private:
    std::unique_ptr<pqxx::connection> conn_;
    std::unordered_map<std::string, std::string> prepared_;  // statement text -> name
    // Set once BEGIN succeeds, cleared by Commit or Rollback; Rollback sends nothing while it is
    // false.
    bool inTransaction_ = false;
};

}  // namespace qxs
