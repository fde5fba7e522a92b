#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Guid.h"

namespace qx {

class Level;

// Calls from the HUD and the result widgets into screens and services that
// the game does not have yet. Each does nothing for now (a callback gets the
// answer a missing service would give), so the call sites stay as they will be.
class HudSeams {
public:
    // Opens the store asking for `gems` gems; when it closes `callback` gets
    // whether the player now has them.
    static void OpenStore(int32_t gems, const std::shared_ptr<Level>& level, const std::string& context,
                          std::function<void(bool)> callback);
    // The tutorial instructor's trigger check.
    static void TriggerInstructor();
    // The level's leaderboard panel, with `ride` highlighted when set.
    static void ShowLeaderboard(const std::shared_ptr<Level>& level, const qe::Guid& ride);
    // The platform share sheet for a picture file and a text.
    static void Share(const std::string& path, const std::string& text);
    // Asks the server to clear a best score's flag.
    static void DeleteFlag(const std::shared_ptr<Level>& level);
    // The rating prompt's answer.
    static void Rate(int32_t rate);
};

}  // namespace qx
