#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace qx {

// A friend from the server's friends list. The invite code "random" marks
// the placeholder of a pending duel against a random opponent.
class Friend {
public:
    std::string invite;
    std::string nick;
    std::optional<std::string> avatar;
    int32_t wins = 0;
    int32_t losses = 0;
    bool deleted = false;
    bool badge = false;
    int32_t reward = 0;
    std::optional<std::string> duel;  // "play", "ping", "wait" or none
};

}  // namespace qx
