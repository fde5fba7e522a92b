// The per-address request limit: the bucket itself, then the real server's 429.
#include "server/http/RateLimiter.h"

#include <fstream>

#include "tests/server/ServerFixture.h"

namespace qxstest {
namespace {

using namespace std::chrono_literals;

// The time is passed in, so refilling is tested without sleeping. Take answers 0 to let a request
// through, otherwise the whole seconds to wait.
TEST(RateLimiter, EachAddressHasItsOwnBucketThatRefillsAtTheRate) {
    qxs::RateLimiter limit(2, 3);  // 2 per second, 3 at once
    auto t = qxs::RateLimiter::Clock::time_point{} + 100s;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limit.Take("10.0.0.1", t), 0) << "burst request " << i;
    // Half a second would do at 2 per second; the answer is rounded up to 1.
    EXPECT_EQ(limit.Take("10.0.0.1", t), 1) << "empty: retry after a second";
    EXPECT_EQ(limit.Take("10.0.0.2", t), 0) << "another address is not held back";
    EXPECT_EQ(limit.Take("10.0.0.1", t + 400ms), 1) << "0.8 of a token is not a token";
    // 0.6 s bring 1.2 tokens: one is spent here, and the 0.2 left refuses the next.
    EXPECT_EQ(limit.Take("10.0.0.1", t + 600ms), 0);
    EXPECT_EQ(limit.Take("10.0.0.1", t + 600ms), 1);
    // A long pause refills to the burst, not beyond.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limit.Take("10.0.0.1", t + 1h), 0);
    // An hour would bring 7200 tokens, but the bucket holds 3.
    EXPECT_NE(limit.Take("10.0.0.1", t + 1h), 0);

    qxs::RateLimiter slow(0.1, 1);
    EXPECT_EQ(slow.Take("a", t), 0);
    EXPECT_EQ(slow.Take("a", t), 10) << "Retry-After rounds the wait up";

    qxs::RateLimiter off(0, 1);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(off.Take("a", t), 0) << "a rate of 0 turns the limit off";
}

// After ten seconds the idle bucket is full again, so dropping it changes nothing. Dropping the
// empty busy one would hand that client a fresh burst.
TEST(RateLimiter, ManyAddressesDoNotMakeItForgetABusyOne) {
    qxs::RateLimiter limit(1, 2);
    auto t = qxs::RateLimiter::Clock::time_point{} + 100s;
    limit.Take("idle", t);
    limit.Take("busy", t + 10s);
    limit.Take("busy", t + 10s);
    // Enough new clients to make every shard prune: only refilled buckets may go.
    for (int i = 0; i < 200000; ++i) limit.Take("client" + std::to_string(i), t + 10s);
    EXPECT_NE(limit.Take("busy", t + 10s), 0) << "an empty bucket survives pruning";
    EXPECT_EQ(limit.Take("idle", t + 10s), 0);
    EXPECT_NE(limit.Take("busy", t + 9s), 0) << "a clock read late gives nothing back";
}

class ServerRateLimit : public ServerFixture {
protected:
    void SetUp() override {
        // At 0.5 tokens per second an empty bucket needs 2 seconds for the next one, hence the
        // Retry-After of 2 below.
        std::ofstream(dir.path / "config.json") << R"({"rateLimitPerSecond": 0.5, "rateLimitBurst": 3})";
        StartServer({"--config", (dir.path / "config.json").string()});
    }
};

TEST_P(ServerRateLimit, AClientBeyondItsBurstIsToldWhenToComeBack) {
    // These use up the burst of 3; the limit counts requests per client, not per path.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Send("GET", "/privacy?version=0.1.0", {}).status, 200) << i;
    auto c = Client();
    auto r = c.Get("/leaderboards/forest01/global");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 429);
    EXPECT_EQ(r->get_header_value("Retry-After"), "2");
    auto body = nlohmann::json::parse(r->body, nullptr, false);
    EXPECT_TRUE(body.contains("error")) << r->body;
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ServerRateLimit, ::testing::Values("sqlite"), [](const auto& info) { return info.param; });

}  // namespace
}  // namespace qxstest
