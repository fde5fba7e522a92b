#pragma once

namespace qx {

// Reasons sent with a change of currency.
class StateChangeContext {
public:
    static constexpr const char* FreeGift = "free-gift";
    static constexpr const char* RewardedAd = "rewarded-ad";
    static constexpr const char* CoinDoubler = "coin-doubler";
    static constexpr const char* DoubleEarnings = "double-earnings";
    static constexpr const char* Refuel = "refuel";
};

}  // namespace qx
