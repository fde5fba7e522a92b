#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/online/ServerEndpoints.h"

namespace {

using qx::ServerEndpoints;

TEST(ServerEndpointsTest, HttpsOrPlainHttpToThisMachineOnly) {
    struct Case {
        std::string url;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://game.example.org/api/simple", true},
        {"https://game.example.org:8443/api/simple", true},
        {"http://127.0.0.1:8765/api/simple", true},
        {"http://127.10.0.1/api/simple", true},
        {"http://localhost:8765/api/simple", true},
        {"http://[::1]:8765/api/simple", true},
        {"http://game.example.org/api/simple", false},
        {"http://127.0.0.1.example.org/api/simple", false},
        {"http://128.0.0.1/api/simple", false},
        {"http://127.0.0.300/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https://user:secret@game.example.org/api/simple", false},
        {"https://game.example.org/api/simple?x=1", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ServerEndpoints::IsAllowed(c.url, &error), c.allowed) << c.url << ": " << error;
        if (!c.allowed) {
            EXPECT_FALSE(error.empty()) << c.url;
        }
    }
}

TEST(ServerEndpointsTest, ArgumentsWinOverTheEnvironmentAndResultsDefaultToTheServersHost) {
    ::unsetenv("QX_SERVER");
    ::unsetenv("QX_RESULTS");
    auto none = ServerEndpoints::Resolve("", "");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->configured());

    auto given = ServerEndpoints::Resolve("http://127.0.0.1:8765/api/simple/", "");
    ASSERT_TRUE(given);
    EXPECT_EQ(given->masterEndpoint, "http://127.0.0.1:8765/api/simple");
    EXPECT_EQ(given->resultsEndpoint, "http://127.0.0.1:8765");

    ::setenv("QX_SERVER", "https://env.example.org/api/simple", 1);
    ::setenv("QX_RESULTS", "https://results.example.org", 1);
    auto env = ServerEndpoints::Resolve("", "");
    ASSERT_TRUE(env);
    EXPECT_EQ(env->masterEndpoint, "https://env.example.org/api/simple");
    EXPECT_EQ(env->resultsEndpoint, "https://results.example.org");
    auto both = ServerEndpoints::Resolve("https://arg.example.org/api/simple", "");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->masterEndpoint, "https://arg.example.org/api/simple");
    EXPECT_EQ(both->resultsEndpoint, "https://results.example.org");
    ::unsetenv("QX_SERVER");
    ::unsetenv("QX_RESULTS");

    std::string error;
    EXPECT_FALSE(ServerEndpoints::Resolve("http://game.example.org/api/simple", "", &error));
    EXPECT_NE(error.find("plain http"), std::string::npos) << error;
    EXPECT_FALSE(ServerEndpoints::Resolve("", "https://results.example.org", &error));
}

}  // namespace
