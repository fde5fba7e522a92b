/*
 * Turns a server's JSON price into whole gem and coin amounts; anything but an object leaves every
 * amount at 0.
 */
#include "game/core/Price.h"

#include <cmath>
#include <limits>

namespace qx {
namespace {
int32_t WholeNumber(const nlohmann::json& values, const char* key) {
    auto it = values.find(key);
    if (it == values.end() || !it->is_number()) return 0;
    double d;
    if (it->is_number_unsigned()) d = static_cast<double>(it->get<uint64_t>());
    else if (it->is_number_integer()) d = static_cast<double>(it->get<int64_t>());
    else d = std::trunc(it->get<double>());
    // Limits come before the cast, because converting an out-of-range double to int32_t is
    // undefined: 3000000000 gives 2147483647, while 2.9 has become 2.
    if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}
}  // namespace

Price::Price(const nlohmann::json& values) {
    if (!values.is_object()) return;
    Gems = WholeNumber(values, values.contains("gems") ? "gems" : "jams");
    Coins = WholeNumber(values, "coins");
}

}  // namespace qx
