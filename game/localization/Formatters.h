#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qx {

struct Culture;

// Numbers, coins, distances and ride times in the current language's format.
class Formatters {
public:
    static std::string ToFormattedNumber(int64_t number);
    // Coins divided (integer division) by the remote configuration's
    // coinsDivider when it is above 1.
    static std::string ToFormattedCoins(int64_t coins);
    static std::string ToFormattedDistance(int64_t number);
    // 9.25 -> "9.25", 75.5 -> "1:15.50" (with the language's decimal separator).
    // Rounded down; a time that holds whole hundredths (a stored ride time)
    // shows exactly those: 0.29 gives "0.29", though the float is 0.2899999.
    static std::string ToFormattedRideTimeWithHundredths(float time);
    static std::string ToFormattedRideTimeWithTenths(float time);
    // The whole hundredths of seconds in `time`, rounded down, where a float
    // that is the nearest one to a number of hundredths counts as exactly that
    // number. Negative and invalid times give 0.
    static int64_t RideHundredths(float time);

    // The same with an explicit culture.
    static std::string ToFormattedNumber(int64_t number, const Culture& culture);
    static std::string ToFormattedRideTime(float time, int fractionDigits, const Culture& culture);

    // Where the coins divider comes from: the remote configuration installs
    // a reader of the live configuration at start. Without one there is no
    // divider. Gives the source it replaces.
    static std::function<int32_t()> SetCoinsDividerSource(std::function<int32_t()> source);
};

}  // namespace qx
