#pragma once
#include <stdexcept>
#include <string>

namespace qxs {

// A failure of the database (connection, statement, constraint).
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace qxs
