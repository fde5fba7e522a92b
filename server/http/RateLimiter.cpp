#include "server/http/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qxs {
namespace {
}  // namespace

RateLimiter::RateLimiter(double perSecond, double burst) : rate_(std::max(0.0, perSecond)), burst_(std::max(1.0, burst)) {}

void RateLimiter::Prune(Shard& shard, Clock::time_point now) {
    // A bucket that has refilled is the same as no bucket.
    for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
        double refilled = it->second.tokens + std::chrono::duration<double>(now - it->second.at).count() * rate_;
        it = refilled >= burst_ ? shard.buckets.erase(it) : std::next(it);
    }
    // Still too many (a flood from many addresses): start over rather than grow.
    if (shard.buckets.size() >= 16 * kPruneAt) shard.buckets.clear();
}

int64_t RateLimiter::Take(const std::string& client, Clock::time_point now) {
    if (!enabled()) return 0;
    Shard& shard = shards_[std::hash<std::string>{}(client) % shards_.size()];
    std::lock_guard lock(shard.mutex);
    auto it = shard.buckets.find(client);
    if (it == shard.buckets.end()) {
        if (shard.buckets.size() >= shard.pruneAt) {
            Prune(shard, now);
            // The next sweep waits for the map to double, so a flood of new
            // addresses costs each request little.
            shard.pruneAt = std::max(kPruneAt, 2 * shard.buckets.size());
        }
        shard.buckets.emplace(client, Bucket{burst_ - 1, now});
        return 0;
    }
    Bucket& b = it->second;
    // Threads read the clock before taking the lock, so `now` may lag a little.
    if (now > b.at) {
        b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * rate_);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    return std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1 - b.tokens) / rate_)));
}

}  // namespace qxs
