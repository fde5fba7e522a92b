#include "game/hud/HudText.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace qx {

std::string HudText::Get(const std::string& key, const std::string& fallback) {
    return fallback.empty() ? key : fallback;
}

std::string HudText::GetUpper(const std::string& key, const std::string& fallback) { return Upper(Get(key, fallback)); }

std::string HudText::Upper(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string HudText::Coins(int64_t coins) {
    bool negative = coins < 0;
    std::string digits = std::to_string(negative ? -coins : coins);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string HudText::Distance(float meters) {
    if (!std::isfinite(meters)) meters = 0;
    return Coins(static_cast<int64_t>(std::floor(meters))) + "m";
}

namespace {
// Rounds down to 1/`scale` of a second, guarding against the float error
// that would turn 12.3 into 12.29.
std::string TimeWith(float seconds, int scale, int digits) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    auto units = static_cast<int64_t>(std::floor(static_cast<double>(seconds) * scale + 1e-4));
    int64_t whole = units / scale, fraction = units % scale;
    char buf[48];
    if (whole >= 60)
        std::snprintf(buf, sizeof buf, "%lld:%02lld.%0*lld", static_cast<long long>(whole / 60),
                      static_cast<long long>(whole % 60), digits, static_cast<long long>(fraction));
    else
        std::snprintf(buf, sizeof buf, "%lld.%0*lld", static_cast<long long>(whole), digits,
                      static_cast<long long>(fraction));
    return buf;
}
}  // namespace

std::string HudText::TimeTenths(float seconds) { return TimeWith(seconds, 10, 1); }
std::string HudText::TimeHundredths(float seconds) { return TimeWith(seconds, 100, 2); }

std::string HudText::MinutesSeconds(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    auto total = static_cast<int64_t>(std::floor(seconds));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(total / 60), static_cast<long long>(total % 60));
    return buf;
}

std::string HudText::Duration(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char buf[48];
    if (seconds >= 3600)
        std::snprintf(buf, sizeof buf, "%lldh %02lldm", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds % 3600 / 60));
    else if (seconds >= 60)
        std::snprintf(buf, sizeof buf, "%lldm %02llds", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    else
        std::snprintf(buf, sizeof buf, "%llds", static_cast<long long>(seconds));
    return buf;
}

}  // namespace qx
