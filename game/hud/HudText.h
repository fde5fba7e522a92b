#pragma once
#include <cstdint>
#include <string>

namespace qx {

class Level;

// Visible texts of the HUD and the result widgets: the localized text of a
// key (with an English fallback while the key has no translation yet), and
// the number formats of the current language.
class HudText {
public:
    // The text for `key`; `fallback` (English) while no table has the key.
    static std::string Get(const std::string& key, const std::string& fallback);
    // `Get` upper-cased.
    static std::string GetUpper(const std::string& key, const std::string& fallback);
    static std::string Upper(std::string text);

    // Whole metres: "1,234 m" (the language's unit and separators).
    static std::string Distance(float meters);
    // Seconds with tenths ("12.3") or hundredths ("12.34"), rounded down so a
    // shown time is never ahead of the clock; a ride time stored in hundredths
    // shows exactly those. Minutes appear past 60 s ("1:05.2"). Negative or
    // invalid times show as zero.
    static std::string TimeTenths(float seconds);
    static std::string TimeHundredths(float seconds);
    // Whole minutes and seconds: 95 gives "1:35".
    static std::string MinutesSeconds(float seconds);
    // Coins with the language's separators: "12,500".
    static std::string Coins(int64_t coins);
    // A duration in seconds: "1h 05m", "4m 09s" or "12s".
    static std::string Duration(int64_t seconds);
    // A level's display name: "F-2" with numbered worlds, else the world's
    // name and the level's label ("Forest - 2", no-break spaces around the dash).
    static std::string LevelName(const Level& level);
};

}  // namespace qx
