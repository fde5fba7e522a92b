#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qxs {

// A token bucket per client address: `perSecond` requests on average, up to
// `burst` at once. A rate of 0 lets everything through.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(double perSecond, double burst);

    // 0 when the request may go ahead (a token is taken), otherwise the whole
    // seconds until the client's next token.
    int64_t Take(const std::string& client, Clock::time_point now = Clock::now());
    bool enabled() const { return rate_ > 0; }

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    // Buckets kept per shard before refilled (idle) ones are swept out.
    static constexpr size_t kPruneAt = 4096;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        size_t pruneAt = kPruneAt;
    };
    void Prune(Shard& shard, Clock::time_point now);

    double rate_, burst_;
    std::array<Shard, 16> shards_;
};

}  // namespace qxs
