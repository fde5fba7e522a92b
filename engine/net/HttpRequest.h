#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"

namespace qe {

class HttpSystem;

// One HTTP request, run asynchronously by the HttpSystem and awaited from a
// Routine (`co_await request;` finishes on the frame its answer arrives). After
// it is done exactly one of two things holds: `error` names a transport failure
// (refused, time-out, bad certificate, an answer over `maxResponseBytes`), or
// `status` and `body` hold the server's answer, whatever its status.
class HttpRequest : public AsyncOperation {
public:
    HttpRequest() = default;
    HttpRequest(std::string method, std::string url) : method(std::move(method)), url(std::move(url)) {}

    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    float timeoutSeconds = 30;
    float connectTimeoutSeconds = 10;
    size_t maxResponseBytes = 16u << 20;
    // When set, replaces the system's certificate check for HTTPS: called
    // with the server certificate (DER) during the handshake; false rejects
    // it and the request ends with a network error.
    std::function<bool(const std::vector<uint8_t>& certificate)> certificateHandler;

    // Adds a header, replacing one of the same name (names compare without case).
    void SetHeader(const std::string& name, const std::string& value);
    const std::string* FindHeader(const std::string& name) const;

    // Results.
    long status = 0;
    std::vector<uint8_t> response;
    std::string error;
    bool networkError() const { return done_ && !error.empty(); }
    std::string text() const { return std::string(response.begin(), response.end()); }

private:
    friend class HttpSystem;
    void Finish(std::string transportError);
};

}  // namespace qe
