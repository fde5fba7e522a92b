#include "game/hud/HudSeams.h"

#include "engine/platform/PlayerPrefs.h"
#include "game/core/Level.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/online/ServerManager.h"
#include "game/tutorial/Instructor.h"

namespace qx {

void HudSeams::OpenStore(int32_t, const std::shared_ptr<Level>&, const std::string&, std::function<void(bool)> callback) {
    if (callback) callback(false);
}
void HudSeams::TriggerInstructor() { Instructor::Trigger(); }
void HudSeams::ShowLeaderboard(const std::shared_ptr<Level>& level, const qe::Guid& ride) {
    // The panel itself is not built yet; the board it shows is asked for (and cached) already.
    auto* server = ServerManager::instance();
    if (!server || !level) return;
    server->GetLeaderboard(level->identifier,
                           qe::PlayerPrefs::GetString(PlayerPrefsKeys::LeaderboardScope, PlayerPrefsKeys::DefaultLeaderboardScope),
                           ride);
}
void HudSeams::Share(const std::string&, const std::string&) {}
void HudSeams::DeleteFlag(const std::shared_ptr<Level>& level) {
    if (level) ServerManager::DeleteFlag(level->identifier);
}
void HudSeams::Rate(int32_t) {}

}  // namespace qx
