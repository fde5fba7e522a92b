#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// The daily reward the server offers: the calendar of cards, today's place in
// it and what today's collect gives.
class DailyReward {
public:
    struct Card {
        std::string card;  // the card's kind, naming its template
        int32_t amount = 0;
    };
    struct Item {
        std::string type;  // "coins", "gems", "style" or "headgear"
        int32_t amount = 0;
        std::string identifier;
    };
    int32_t day = 0;  // counted from 1
    std::vector<Card> cards;
    std::vector<Item> reward;
};

}  // namespace qx
