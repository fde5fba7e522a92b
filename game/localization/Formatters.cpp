/*
 * Formats integers, coins, distances and ride times as text. The versions without a culture
 * argument take the current one from Localization and pass it to the explicit versions, where the
 * work is done. Coins first go through a divider obtained from a replaceable callback, the one
 * piece of state kept here. Ride times are reduced to whole hundredths before any digits are
 * written, so the rest is integer arithmetic.
 */
#include "game/localization/Formatters.h"

#include <cmath>
#include <cstdio>

#include "game/localization/Culture.h"
#include "game/localization/Localization.h"

namespace qx {
namespace {
std::function<int32_t()>& DividerSource() {
    static std::function<int32_t()> source;
    return source;
}

std::string TwoDigits(int64_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(v));
    return buf;
}
}  // namespace

std::function<int32_t()> Formatters::SetCoinsDividerSource(std::function<int32_t()> source) {
    // The old source is moved out before the slot is overwritten, so the caller can put it back
    // later.
    std::function<int32_t()> old = std::move(DividerSource());
    DividerSource() = std::move(source);
    return old;
}

std::string Formatters::ToFormattedNumber(int64_t number, const Culture& c) {
    // Magnitude as unsigned, so the most negative number has one too.
    uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    std::string digits = std::to_string(magnitude);
    std::string out;
    size_t groupIndex = 0;
    int inGroup = 0;
    // A size of 0, also used when no sizes are given, turns grouping off.
    int size = c.numberGroupSizes.empty() ? 0 : c.numberGroupSizes[0];
    for (size_t i = digits.size(); i-- > 0;) {
        // Runs only when another digit is still to come, so no separator ends up in front: 123
        // stays "123". With sizes {3, 2}, 1234567 gets a separator after 567, then after each two
        // digits, giving "12,34,567".
        if (size > 0 && inGroup == size) {
            out.insert(0, c.numberGroupSeparator);
            inGroup = 0;
            if (groupIndex + 1 < c.numberGroupSizes.size()) size = c.numberGroupSizes[++groupIndex];
        }
        out.insert(out.begin(), digits[i]);
        ++inGroup;
    }
    if (number < 0) out.insert(out.begin(), '-');
    return out;
}

std::string Formatters::ToFormattedNumber(int64_t number) { return ToFormattedNumber(number, Localization::CurrentCulture()); }

std::string Formatters::ToFormattedCoins(int64_t coins) {
    // The source is asked on every call, so a changed divider takes effect at once; 0 means no
    // division.
    int32_t divider = DividerSource() ? DividerSource()() : 0;
    return ToFormattedNumber(divider > 1 ? coins / divider : coins);
}

std::string Formatters::ToFormattedDistance(int64_t number) { return ToFormattedNumber(number) + Localization::Meter(); }

int64_t Formatters::RideHundredths(float time) {
    // Infinity and NaN must be caught before the cast to int64_t below, which is undefined for
    // them.
    if (!std::isfinite(time) || time <= 0) return 0;
    // Beyond a hundred years of seconds nothing is a ride; keep the arithmetic whole.
    if (time > 3.0e9f) time = 3.0e9f;
    auto hundredths = static_cast<int64_t>(std::floor(static_cast<double>(time) * 100.0));
    // time × 100 of the float nearest to n hundredths can fall just below n:
    // such a float stands for n hundredths exactly.
    if (static_cast<float>(static_cast<double>(hundredths + 1) / 100.0) == time) ++hundredths;
    return hundredths;
}

std::string Formatters::ToFormattedRideTime(float time, int fractionDigits, const Culture& c) {
    const int64_t hundredths = RideHundredths(time);
    const int64_t whole = hundredths / 100;
    // Tenths are cut from the hundredths, not rounded: 9.29 s shows "9.2". Any fractionDigits
    // other than 1 gives two digits.
    std::string frac = fractionDigits == 1 ? std::to_string(hundredths % 100 / 10) : TwoDigits(hundredths % 100);
    if (whole < 60) return std::to_string(whole) + c.numberDecimalSeparator + frac;
    // Minutes are not split into hours: 3600 s gives "60:00.00". The seconds are padded, so 65 s
    // starts with "1:05".
    return std::to_string(whole / 60) + ":" + TwoDigits(whole % 60) + c.numberDecimalSeparator + frac;
}

std::string Formatters::ToFormattedRideTimeWithHundredths(float time) {
    return ToFormattedRideTime(time, 2, Localization::CurrentCulture());
}

std::string Formatters::ToFormattedRideTimeWithTenths(float time) {
    return ToFormattedRideTime(time, 1, Localization::CurrentCulture());
}

}  // namespace qx
