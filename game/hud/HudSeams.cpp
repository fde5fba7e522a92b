#include "game/hud/HudSeams.h"

#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/World.h"
#include "game/online/ServerManager.h"
#include "game/store/StoreScript.h"
#include "game/tutorial/Instructor.h"

namespace qx {

void HudSeams::OpenStore(int32_t gems, const std::shared_ptr<Level>& level, const std::string& context,
                         std::function<void(bool)> callback) {
    std::string world = level && level->world ? level->world->identifier : std::string();
    // The store closes with "not bought"; what counts is whether the gems are there now.
    StoreScript::Open(gems, world, "", context, [gems, callback](bool success, std::optional<std::string>) {
        if (callback) callback(success || GameManager::gems() >= gems);
    });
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
