#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// The daily reward the server offers; the daily-reward screen takes it.
class DailyReward {
public:
    struct Card {
        std::string card;
        int32_t amount = 0;
    };
    struct Item {
        std::string type;
        int32_t amount = 0;
        std::string identifier;
    };

    int32_t day = 0;
    std::vector<Card> cards;
    std::vector<Item> reward;
};

}  // namespace qx
