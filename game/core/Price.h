#pragma once
#include <cstdint>

#include <nlohmann/json.hpp>

namespace qx {

// A price quoted by the server (levels) or built by the currency converter.
class Price {
public:
    // Greater than 0: paid in gems.
    int32_t Gems = 0;
    // Gems shown as a gain rather than a cost; 0 for none.
    int32_t GemsPlus = 0;
    // Paid in coins when Gems is 0 or less.
    int32_t Coins = 0;

    Price() = default;
    Price(int32_t gems, int32_t gemsPlus, int32_t coins) : Gems(gems), GemsPlus(gemsPlus), Coins(coins) {}
    // From a server dictionary: "gems" (else the older "jams") and "coins",
    // whole numbers, 0 when absent.
    explicit Price(const nlohmann::json& values);

    bool operator==(const Price&) const = default;
};

}  // namespace qx
