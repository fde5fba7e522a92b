/*
 * Turns a number of seconds into a localized text made of its two largest units, or the bare
 * seconds below one minute; what is left over is cut off, not rounded.
 */
#include "game/localization/TimeFormat.h"

#include <cstdio>

#include "game/localization/Localization.h"

namespace qx {
namespace {
std::string TwoDigits(int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}
}  // namespace

std::string TimeFormat::formatTime(int64_t time) {
    const std::string s = Localization::GetText("abbr.second");
    if (time < 60) return std::to_string(time) + s;
    const std::string m = Localization::GetText("abbr.minute");
    if (time < 3600) return std::to_string(time / 60) + m + " " + TwoDigits(time % 60) + s;
    const std::string h = Localization::GetText("abbr.hour");
    // 11220 seconds give 11220 / 3600 = 3 hours and 420 / 60 = 7 minutes, padded to "07".
    if (time < 86400) return std::to_string(time / 3600) + h + " " + TwoDigits(time % 3600 / 60) + m;
    const std::string d = Localization::GetText("abbr.day");
    return std::to_string(time / 86400) + d + " " + std::to_string(time % 86400 / 3600) + h;
}

}  // namespace qx
