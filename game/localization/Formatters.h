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
    static std::string ToFormattedRideTimeWithHundredths(float time);
    static std::string ToFormattedRideTimeWithTenths(float time);

    // The same with an explicit culture.
    static std::string ToFormattedNumber(int64_t number, const Culture& culture);
    static std::string ToFormattedRideTime(float time, int fractionDigits, const Culture& culture);

    // Where the coins divider comes from: the server client installs a
    // reader of its remote configuration. Without one there is no divider.
    static void SetCoinsDividerSource(std::function<int32_t()> source);
};

}  // namespace qx
