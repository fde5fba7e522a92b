#pragma once
#include <stdexcept>
#include <string>

namespace qxs {

// Ends a request with `status` and a short, safe reason in the answer.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, const std::string& reason) : std::runtime_error(reason), status(status) {}
    int status;
};

}  // namespace qxs
