#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/storage/SqlDatabase.h"

namespace qxs {

class PostgresConnection;

// A PostgreSQL database (libpqxx) with a pool of connections; any number of
// server processes may share it.
class PostgresDatabase final : public SqlDatabase {
public:
    explicit PostgresDatabase(std::string url);
    ~PostgresDatabase() override;
    std::shared_ptr<SqlConnection> Acquire() override;
    std::string Dialect() const override { return "postgres"; }

private:
    std::string url_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
};

}  // namespace qxs
