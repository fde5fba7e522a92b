/*
 * Checks the two steps between a server's reply and the values the game reads from it. The first
 * test fetches replies from a loopback server and asks WebRequestExtension whether each counts as
 * valid and whether it yields a JSON object. The second needs no network: it hands a parsed object
 * to the DictionaryExtension readers, which convert what they can and otherwise return the
 * caller's default, or nothing for arrays.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/HttpSystem.h"
#include "game/online/DictionaryExtension.h"
#include "game/online/WebRequestExtension.h"
#include "support/LoopbackHttpServer.h"

namespace {

using nlohmann::json;
using qx::DictionaryExtension;
using qx::WebRequestExtension;

// Which answers count: fetched from a real loopback server.
TEST(ServerAnswerReadingTest, OnlyA200JsonObjectIsAnAnswer) {
    // Here valid means status 200 with a body, whatever the body holds; object means that the body
    // also parses as a JSON object. Thus "[]" is valid without being an answer, and a 201 with
    // good JSON is neither.
    struct Case {
        std::string path;
        int status;
        std::string body;
        bool valid;
        bool object;
    };
    const std::vector<Case> cases = {
        {"/object", 200, R"({"a":1})", true, true},
        {"/empty", 200, "", false, false},
        {"/array", 200, "[]", true, false},
        {"/string", 200, R"("text")", true, false},
        {"/garbage", 200, "<html>", true, false},
        {"/cut", 200, R"({"a":)", true, false},
        {"/badutf8", 200, "{\"a\":\"\xff\xfe\"}", true, false},
        {"/created", 201, R"({"a":1})", false, false},
        {"/nocontent", 204, "", false, false},
        {"/error", 500, R"({"a":1})", false, false},
    };
    qxtest::LoopbackHttpServer server;
    // All routes are registered before the server starts. Each handler keeps its own copy of the
    // case.
    for (const auto& c : cases) {
        server.server.Get(c.path, [c](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            if (!c.body.empty()) res.set_content(c.body, "application/json");
        });
    }
    server.Start();
    qe::HttpSystem http;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = std::make_shared<qe::HttpRequest>("GET", server.url(c.path));
        http.Send(request);
        // Send alone does not finish a request; the system is run until this one is done, and only
        // then is the result read.
        qxtest::RunUntilDone(http, *request);
        EXPECT_EQ(WebRequestExtension::isValid(*request), c.valid);
        auto answer = WebRequestExtension::response(*request);
        EXPECT_EQ(answer.has_value(), c.object);
        if (answer) {
            EXPECT_EQ((*answer)["a"], 1);
        }
    }
    // A refused connection is no answer either.
    auto refused = std::make_shared<qe::HttpRequest>(
        "GET", "http://127.0.0.1:" + std::to_string(qxtest::LoopbackHttpServer::FreePort()) + "/");
    http.Send(refused);
    qxtest::RunUntilDone(http, *refused);
    EXPECT_FALSE(WebRequestExtension::isValid(*refused));
    EXPECT_FALSE(WebRequestExtension::response(*refused));
}

TEST(ServerAnswerReadingTest, TypedReadersConvertOrFallBack) {
    const json map = json::parse(R"({
        "n": 7, "f": 2.6, "s": " 42 ", "neg": "-3", "t": true, "null": null, "big": 3000000000,
        "word": "seven", "obj": {"a": 1}, "arr": [1, null, "2", "x", 1e20], "strs": ["a", null, 3, false]
    })");
    EXPECT_EQ(DictionaryExtension::GetInt(map, "n", -1), 7);
    // Rounded, not cut off: 2.6 becomes 3.
    EXPECT_EQ(DictionaryExtension::GetInt(map, "f", -1), 3);
    // Text counts as a number when it holds one, even with spaces around it.
    EXPECT_EQ(DictionaryExtension::GetInt(map, "s", -1), 42);
    EXPECT_EQ(DictionaryExtension::GetInt(map, "neg", -1), -3);
    EXPECT_EQ(DictionaryExtension::GetInt(map, "t", -1), 1);
    EXPECT_EQ(DictionaryExtension::GetInt(map, "null", -1), -1);
    EXPECT_EQ(DictionaryExtension::GetInt(map, "absent", -1), -1);
    EXPECT_EQ(DictionaryExtension::GetInt(map, "big", -1), -1);  // does not fit 32 bits
    EXPECT_EQ(DictionaryExtension::GetLong(map, "big", -1), 3000000000LL);
    EXPECT_EQ(DictionaryExtension::GetInt(map, "word", -1), -1);
    EXPECT_EQ(DictionaryExtension::GetInt(map, "obj", -1), -1);
    EXPECT_FLOAT_EQ(DictionaryExtension::GetFloat(map, "f", 0), 2.6f);

    EXPECT_TRUE(DictionaryExtension::GetBoolean(map, "t", false));
    EXPECT_TRUE(DictionaryExtension::GetBoolean(map, "n", false));
    // The default is true here, so the result shows that null falls back to it and is not read as
    // false.
    EXPECT_TRUE(DictionaryExtension::GetBoolean(map, "null", true));
    EXPECT_FALSE(DictionaryExtension::GetBoolean(map, "word", false));

    EXPECT_EQ(DictionaryExtension::GetString(map, "word", "d"), "seven");
    EXPECT_EQ(DictionaryExtension::GetString(map, "n", "d"), "7");
    EXPECT_EQ(DictionaryExtension::GetString(map, "null", "d"), "d");

    // A present null is a value for GetValue, not the default.
    EXPECT_TRUE(DictionaryExtension::GetValue(map, "null", 5).is_null());
    EXPECT_EQ(DictionaryExtension::GetValue(map, "absent", 5), 5);

    // Elements that cannot be converted become 0 instead of being dropped, so positions hold:
    // null, "x" and 1e20 each give 0, while "2" gives 2.
    EXPECT_EQ(DictionaryExtension::GetIntArray(map, "arr"), (std::vector<int32_t>{1, 0, 2, 0, 0}));
    EXPECT_FALSE(DictionaryExtension::GetIntArray(map, "obj"));
    EXPECT_FALSE(DictionaryExtension::GetIntArray(map, "null"));
    auto strs = DictionaryExtension::GetStringArray(map, "strs");
    ASSERT_TRUE(strs);
    // Null stays an empty entry, whereas the number and the boolean turn into text.
    EXPECT_EQ(*strs, (std::vector<std::optional<std::string>>{"a", std::nullopt, "3", "false"}));
    EXPECT_FALSE(DictionaryExtension::GetStringArray(map, "word"));

    // Not an object at all: every reader gives its default.
    EXPECT_EQ(DictionaryExtension::GetInt(json::array({1}), "0", 9), 9);
    EXPECT_EQ(DictionaryExtension::GetString(json("x"), "x", "d"), "d");
}

}  // namespace
