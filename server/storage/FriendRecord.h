#pragma once
#include <cstdint>
#include <string>

namespace qxs {

// The player's side of a friendship, with the friend's public profile fields.
struct FriendRecord {
    int64_t friendId = 0;
    std::string invite, nick, avatar;
    bool deleted = false;
    int64_t reward = 0;
    bool pinged = false;  // the friend reminded the player of a duel
    int64_t wins = 0, losses = 0;
};

}  // namespace qxs
