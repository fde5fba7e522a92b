#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Guid.h"

namespace qx {

// One level's leaderboard in one scope ("friends", "country", "global"), as
// cached by the server client.
class Leaderboard {
public:
    enum class Status : int32_t { Ready = 0, Empty = 1, Loading = 2, Failed = 3 };

    struct Row {
        int32_t rank = 0;
        std::string nick;
        std::optional<std::string> avatar;
        std::optional<std::string> vehicle;
        int32_t distance = 0;
        float time = 0;
        bool finished = false;
        bool highlighted = false;  // the player's own row
    };

    Leaderboard(std::string level, std::string scope, Status status)
        : level(std::move(level)), scope(std::move(scope)), status(status) {}

    std::string level;
    std::string scope;
    Status status;
    std::optional<std::string> country;
    std::optional<std::vector<Row>> rows;
    qe::Guid ghost;  // the ride the server offers to race; empty when none

    std::string key() const { return level + "-" + scope; }
};

}  // namespace qx
