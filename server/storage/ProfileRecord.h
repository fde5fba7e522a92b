#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace qxs {

// A player's profile as stored. Balances change only through
// Repository::AdjustBalance, which never lets them go below zero.
struct ProfileRecord {
    int64_t id = 0;  // the public player id
    std::string uuid;
    std::optional<std::string> device;  // bound device; none after a reset
    std::string invite;
    std::string nick, avatar, country, style, headgear;
    int64_t coins = 0, gems = 0;
    std::string vehicles = "{}";  // JSON object: vehicle -> [4 upgrade levels]
    int64_t coinDoublerValid = 0;
    int64_t freeGift = 0;  // when the last free gift was taken
    int64_t giftGems = 0;
    std::string giftMessage;
    int64_t dailyDay = 0;  // last daily-reward day collected
    int64_t dailyAt = 0;   // when it was collected
    std::string language;
    std::string preferences = "{}";
    std::string msgService, msgToken;
    int64_t createdAt = 0, seenAt = 0;
};

}  // namespace qxs
