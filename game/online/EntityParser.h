#pragma once
#include <nlohmann/json.hpp>

#include "game/online/Message.h"
#include "game/online/Update.h"

namespace qx {

// Builds the update notice and the message records from server objects.
class EntityParser {
public:
    static Update ToUpdate(const nlohmann::json& object);
    static Message ToMessage(const nlohmann::json& object);
};

}  // namespace qx
