/*
 * Turns keys, numbers and levels into the strings the HUD shows. Lookups go through Localization
 * and most number formats through Formatters or TimeFormat, while MinutesSeconds builds its text
 * here. Times that are negative or not finite become zero before they are formatted.
 */
#include "game/hud/HudText.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "game/core/Level.h"
#include "game/localization/Formatters.h"
#include "game/localization/Localization.h"
#include "game/localization/TimeFormat.h"
#include "game/online/ServerManager.h"

namespace qx {

namespace {
float ShownTime(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f; }
}  // namespace

std::string HudText::Get(const std::string& key, const std::string& fallback) {
    std::string text = Localization::GetText(key);
    // Getting the key itself back counts as a missing translation; with an empty fallback the key
    // is what shows.
    return text == key && !fallback.empty() ? fallback : text;
}

std::string HudText::GetUpper(const std::string& key, const std::string& fallback) {
    std::string text = Localization::GetUppercasedText(key);
    // The miss is tested on the plain lookup, because upper-cased text can differ from the key
    // even when nothing was found.
    return Localization::GetText(key) == key && !fallback.empty() ? Upper(fallback) : text;
}

std::string HudText::Upper(std::string text) {
    // Only ASCII letters change: bytes from 0x80 up are parts of UTF-8 characters, and altering
    // one alone could break the character.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string HudText::Coins(int64_t coins) { return Formatters::ToFormattedCoins(coins); }

std::string HudText::Distance(float meters) {
    // Converting NaN or infinity to an integer is undefined, so they become zero first.
    if (!std::isfinite(meters)) meters = 0;
    return Formatters::ToFormattedDistance(static_cast<int64_t>(std::floor(meters)));
}

std::string HudText::TimeTenths(float seconds) { return Formatters::ToFormattedRideTimeWithTenths(ShownTime(seconds)); }

std::string HudText::TimeHundredths(float seconds) {
    return Formatters::ToFormattedRideTimeWithHundredths(ShownTime(seconds));
}

std::string HudText::MinutesSeconds(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    auto total = static_cast<int64_t>(std::floor(seconds));
    char buf[32];
    // Minutes are not split into hours: 3605 seconds give "60:05".
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(total / 60), static_cast<long long>(total % 60));
    return buf;
}

std::string HudText::Duration(int64_t seconds) { return TimeFormat::formatTime(seconds < 0 ? 0 : seconds); }

std::string HudText::LevelName(const Level& level) {
    const std::string label = level.label.empty() ? level.identifier : level.label;
    if (!level.world) return label;
    if (ServerManager::RemoteConfiguration().numberedWorlds) return level.world->label + "-" + label;
    // The identifier with a capital first letter is the fallback name for a world without a
    // translation.
    std::string world = level.world->identifier;
    if (!world.empty()) world[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(world[0])));
    return Get("world." + level.world->identifier, world) + "\u00A0-\u00A0" + label;
}

}  // namespace qx
