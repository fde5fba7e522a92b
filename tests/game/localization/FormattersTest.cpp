/*
 * Checks how numbers, coins, distances, ride times and durations are turned into text. Most cases
 * set the current language and compare the result, while the ride time tables pass a Culture
 * directly and so do not depend on that setting. The coin divider is a replaceable global
 * function, which the fixture puts back after a test has changed it.
 */
#include <string>

#include "game/localization/Culture.h"
#include "game/localization/Formatters.h"
#include "game/localization/Localization.h"
#include "game/localization/TimeFormat.h"
#include "tests/game/localization/LocalizationTestSupport.h"

namespace {

using qx::Culture;
using qx::Formatters;

class FormattersTest : public qxtest::LocalizationFixture {
protected:
    // A test's divider may capture its local variables by reference, and those are gone by now, so
    // the source has to be put back before anything formats coins again.
    void TearDown() override {
        if (swapped_) Formatters::SetCoinsDividerSource(std::move(saved_));
        LocalizationFixture::TearDown();
    }
    void SetDivider(std::function<int32_t()> source) {
        auto old = Formatters::SetCoinsDividerSource(std::move(source));
        // Only the first call keeps the old source. On a second call the returned one is the
        // test's own, and saving it would lose the original.
        if (!swapped_) saved_ = std::move(old);
        swapped_ = true;
    }

private:
    std::function<int32_t()> saved_;
    bool swapped_ = false;
};

// U+202F, the narrow no-break space that groups French and Russian numbers.
const std::string N = "\u202F";

// Hindi groups the last three digits and then pairs. INT64_MIN is included because its magnitude
// does not fit in an int64_t, so simply negating it would overflow.
TEST_F(FormattersTest, NumbersGroupByTheLanguage) {
    const struct {
        const char* lang;
        int64_t number;
        std::string text;
    } cases[] = {
        {"en", 0, "0"},
        {"en", 999, "999"},
        {"en", 1000, "1,000"},
        {"en", -1234567, "-1,234,567"},
        {"de", 1234567, "1.234.567"},
        {"es", 12345, "12.345"},
        {"fr", 1234567, "1" + N + "234" + N + "567"},
        {"ru", 100000, "100" + N + "000"},
        {"hi", 123456789, "12,34,56,789"},
        {"en", INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (auto& c : cases) {
        qx::Localization::SetLanguage(c.lang);
        // An unsupported language leaves the current one in place, so this stops the test before
        // it compares against the wrong separators.
        ASSERT_EQ(qx::Localization::Language(), c.lang);
        EXPECT_EQ(Formatters::ToFormattedNumber(c.number), c.text) << c.lang << " " << c.number;
    }
}

// Digits are cut, not rounded: 59.999 stays 59.99 and never turns into 1:00.00. Minutes appear
// from 60 seconds on and are not carried into hours, so 3600.5 reads 60:00,5 in German.
TEST_F(FormattersTest, RideTimesTruncateToHundredthsOrTenths) {
    const Culture en = Culture::ForLanguage("en"), de = Culture::ForLanguage("de");
    const struct {
        float time;
        int digits;
        const Culture* culture;
        const char* text;
    } cases[] = {
        {9.25f, 2, &en, "9.25"},     {75.5f, 2, &en, "1:15.50"},  {59.999f, 2, &en, "59.99"},
        {60.0f, 2, &en, "1:00.00"},  {0.0f, 2, &en, "0.00"},      {605.07f, 2, &en, "10:05.07"},
        {59.999f, 1, &en, "59.9"},   {75.5f, 1, &en, "1:15.5"},   {9.25f, 2, &de, "9,25"},
        {3600.5f, 1, &de, "60:00,5"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Formatters::ToFormattedRideTime(c.time, c.digits, *c.culture), c.text) << c.time << "/" << c.digits;
    qx::Localization::SetLanguage("fr");
    EXPECT_EQ(Formatters::ToFormattedRideTimeWithHundredths(75.5f), "1:15,50");
    EXPECT_EQ(Formatters::ToFormattedRideTimeWithTenths(9.25f), "9,2");
}

// A ride time is kept as whole hundredths in a float: the float nearest to
// 0.29 is 0.28999999, and it must still show 0.29 (and 2.3 its tenth).
TEST_F(FormattersTest, StoredHundredthsShowExactly) {
    const Culture en = Culture::ForLanguage("en");
    // Tenths are cut from the hundredths, so 0.57 shows 0.5. A negative time shows as zero.
    const struct {
        float time;
        const char* hundredths;
        const char* tenths;
    } cases[] = {
        {0.29f, "0.29", "0.2"},      {0.57f, "0.57", "0.5"},      {2.3f, "2.30", "2.3"},
        {12.39f, "12.39", "12.3"},   {59.99f, "59.99", "59.9"},   {1.005f, "1.00", "1.0"},
        {12.345f, "12.34", "12.3"},  {-3.0f, "0.00", "0.0"},      {599.99f, "9:59.99", "9:59.9"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Formatters::ToFormattedRideTime(c.time, 2, en), c.hundredths) << c.time;
        EXPECT_EQ(Formatters::ToFormattedRideTime(c.time, 1, en), c.tenths) << c.time;
    }
    // Every stored hundredth up to ten minutes shows as itself.
    int wrong = 0;
    for (int64_t n = 0; n < 60000; ++n) {
        // Dividing in double and narrowing once gives the float nearest to the hundredth.
        float stored = static_cast<float>(static_cast<double>(n) / 100.0);
        // Counts each mismatch but reports only the first four, so a broken conversion does not
        // flood the log.
        if (Formatters::RideHundredths(stored) != n && ++wrong < 5) ADD_FAILURE() << n << " hundredths";
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(FormattersTest, CoinsAndDistances) {
    EXPECT_EQ(Formatters::ToFormattedCoins(1234), "1,234");
    int divider = 10;
    // Captured by reference, so changing the variable below takes effect without installing a new
    // source. 1234 / 10 drops the remainder and gives 123.
    SetDivider([&] { return divider; });
    EXPECT_EQ(Formatters::ToFormattedCoins(1234), "123");
    divider = 1;
    EXPECT_EQ(Formatters::ToFormattedCoins(1234), "1,234") << "a divider of 1 or less divides nothing";
    EXPECT_EQ(Formatters::ToFormattedDistance(1250), "1,250" + N + "m");
    qx::Localization::SetLanguage("ru");
    EXPECT_EQ(Formatters::ToFormattedDistance(1250), "1" + N + "250" + N + "м");
}

// Minutes and seconds are padded to two digits in second place, but hours are not. 200000 seconds
// are 2 days and 27200 seconds, which hold 7 full hours; the rest is dropped.
TEST_F(FormattersTest, DurationsPickTheirTwoLargestUnits) {
    const struct {
        int64_t time;
        const char* en;
        const char* de;
    } cases[] = {
        {-5, "-5s", "-5s"},          {0, "0s", "0s"},
        {59, "59s", "59s"},          {60, "1m 00s", "1min 00s"},
        {3599, "59m 59s", "59min 59s"}, {3600, "1h 00m", "1h 00min"},
        {86399, "23h 59m", "23h 59min"}, {86400, "1d 0h", "1T 0h"},
        {200000, "2d 7h", "2T 7h"},
    };
    for (auto& c : cases) {
        qx::Localization::SetLanguage("en");
        EXPECT_EQ(qx::TimeFormat::formatTime(c.time), c.en) << c.time;
        qx::Localization::SetLanguage("de");
        EXPECT_EQ(qx::TimeFormat::formatTime(c.time), c.de) << c.time;
    }
}

}  // namespace
