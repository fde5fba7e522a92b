#pragma once
#include <cstddef>
#include <map>
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/net/HttpRequest.h"

namespace qe {

// Runs HTTP requests on curl's multi interface. Nothing blocks: each frame
// the system lets curl move every transfer on as far as the sockets allow and
// finishes the requests whose answers are complete. No threads, no retries.
class HttpSystem final : public Subsystem {
public:
    HttpSystem();
    ~HttpSystem() override;
    HttpSystem(const HttpSystem&) = delete;
    HttpSystem& operator=(const HttpSystem&) = delete;

    // Starts `request`; a request that cannot be started finishes at once with its error.
    void Send(const std::shared_ptr<HttpRequest>& request);
    // Drops a request in flight; it finishes with the error "aborted".
    void Abort(const std::shared_ptr<HttpRequest>& request);
    size_t inFlight() const { return transfers_.size(); }

    // Moves the transfers on and finishes those that are complete. Called once
    // per frame; `waitMs` > 0 lets a tool wait for socket activity instead of spinning.
    void Poll(int waitMs = 0);

    void Update() override { Poll(); }
    int order() const override { return -50; }

private:
    struct Transfer;
    static size_t WriteBody(char* data, size_t size, size_t count, void* user);
    void* multi_ = nullptr;  // CURLM*, made with the first request
    bool multiFailed_ = false;
    std::map<void*, std::unique_ptr<Transfer>> transfers_;  // keyed by CURL*
};

}  // namespace qe
