#pragma once
#include <stdexcept>
#include <string>

namespace qx {

// A storage failure: a file that cannot be opened, written or read, including
// reading past the end of the data. `Utility::IO` turns it into a logged error.
class IOException : public std::runtime_error {
public:
    explicit IOException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace qx
