#pragma once
#include <cstdint>
#include <string>

namespace qx {

// Visible texts of the HUD and the result widgets: looked up by text key with
// an English fallback, and the number formats they show.
class HudText {
public:
    // The text for `key`; `fallback` (English) until translations exist.
    static std::string Get(const std::string& key, const std::string& fallback);
    // `Get` upper-cased.
    static std::string GetUpper(const std::string& key, const std::string& fallback);
    static std::string Upper(std::string text);

    // Whole metres: "1,234m".
    static std::string Distance(float meters);
    // Seconds with tenths ("12.3") or hundredths ("12.34"), rounded down so a
    // shown time is never ahead of the clock; minutes appear past 60 s ("1:05.2").
    static std::string TimeTenths(float seconds);
    static std::string TimeHundredths(float seconds);
    // Whole minutes and seconds: 95 gives "1:35".
    static std::string MinutesSeconds(float seconds);
    // Coins with thousands separators: "12,500".
    static std::string Coins(int64_t coins);
    // A duration in seconds as "1h 05m", "4m 09s" or "12s".
    static std::string Duration(int64_t seconds);
};

}  // namespace qx
