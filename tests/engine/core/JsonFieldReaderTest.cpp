#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFieldReader.h"

namespace {

// A whole-number field takes numbers that fit and keeps its value (with an
// error counted) for one that does not, instead of wrapping or, from a
// fraction, undefined behaviour.
TEST(JsonFieldReaderTest, WholeNumbersOutOfRangeKeepTheValue) {
    struct Case {
        const char* json;
        int32_t expected;
        int errors;
    };
    for (Case c : {Case{"7", 7, 0}, Case{"-2147483648", std::numeric_limits<int32_t>::min(), 0}, Case{"2147483647", 2147483647, 0},
                   Case{"2.9", 2, 0}, Case{"-2.9", -2, 0}, Case{"true", 1, 0}, Case{"2147483648", 5, 1},
                   Case{"4294967297", 5, 1}, Case{"-2147483649", 5, 1}, Case{"18446744073709551615", 5, 1},
                   Case{"4.07778e+84", 5, 1}, Case{"-1e300", 5, 1}, Case{"\"3\"", 5, 1}}) {
        nlohmann::json doc = {{"n", nlohmann::json::parse(c.json)}};
        qe::JsonFieldReader reader(doc, "doc");
        int32_t n = 5;
        reader.Field("n", n);
        EXPECT_EQ(n, c.expected) << c.json;
        EXPECT_EQ(reader.errors(), c.errors) << c.json;
    }
    nlohmann::json doc = {{"n", nlohmann::json::parse("18446744073709551615")}};
    qe::JsonFieldReader reader(doc, "doc");
    int64_t n = 5;
    reader.Field("n", n);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(reader.errors(), 1);
}

}  // namespace
