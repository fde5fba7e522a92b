#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Guid.h"
#include "game/core/PlayerState.h"

namespace qx {

// An asynchronous duel against a friend, as the server describes it.
class Duel {
public:
    qe::Guid uuid;
    std::string level;
    std::string vehicle;
    std::optional<std::vector<int32_t>> upgrades;
    qe::Guid ghost;
    std::optional<PlayerState::Score> score;
    std::string opponentName;
    std::string opponentAvatar;
    qe::Guid opponentGhost;
    std::optional<PlayerState::Score> opponentScore;
    int32_t wins = 0;
    int32_t losses = 0;
};

}  // namespace qx
