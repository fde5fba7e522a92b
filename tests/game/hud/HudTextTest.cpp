/*
 * Pins the text formats for run times and target times, comparing whole strings for chosen
 * seconds.
 */
#include <gtest/gtest.h>

#include "game/hud/HudText.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

using qx::HudText;

// The English texts of the game's content.
class HudTextTest : public EngineFixture {};

TEST_F(HudTextTest, TimesRoundDownAndGainMinutes) {
    struct Case {
        float seconds;
        const char* tenths;
        const char* hundredths;
    };
    // Digits are cut, not rounded, so 59.999 stays 59.9 and never shows as a minute. From a minute
    // on, seconds take two digits: 65.25 gives 1:05.2. Negative time reads as zero.
    for (const Case& c : {Case{0, "0.0", "0.00"}, Case{12.3f, "12.3", "12.30"}, Case{12.39f, "12.3", "12.39"},
                          Case{59.999f, "59.9", "59.99"}, Case{65.25f, "1:05.2", "1:05.25"},
                          Case{-1, "0.0", "0.00"}}) {
        EXPECT_EQ(HudText::TimeTenths(c.seconds), c.tenths) << c.seconds;
        EXPECT_EQ(HudText::TimeHundredths(c.seconds), c.hundredths) << c.seconds;
    }
}

TEST_F(HudTextTest, MinutesAndSecondsOfATargetTime) {
    EXPECT_EQ(HudText::MinutesSeconds(95), "1:35");
    // Unlike the run times, this format keeps a zero minute.
    EXPECT_EQ(HudText::MinutesSeconds(59.9f), "0:59");
    EXPECT_EQ(HudText::MinutesSeconds(600), "10:00");
}

}  // namespace
}  // namespace qxtest
