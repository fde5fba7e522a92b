#include "game/hud/HudSeams.h"

#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/World.h"
#include "game/store/StoreScript.h"

namespace qx {

void HudSeams::OpenStore(int32_t gems, const std::shared_ptr<Level>& level, const std::string& context,
                         std::function<void(bool)> callback) {
    std::string world = level && level->world ? level->world->identifier : std::string();
    // The store closes with "not bought"; what counts is whether the gems are there now.
    StoreScript::Open(gems, world, "", context, [gems, callback](bool success, std::optional<std::string>) {
        if (callback) callback(success || GameManager::gems() >= gems);
    });
}
void HudSeams::TriggerInstructor() {}
void HudSeams::ShowLeaderboard(const std::shared_ptr<Level>&, const qe::Guid&) {}
void HudSeams::Share(const std::string&, const std::string&) {}
void HudSeams::DeleteFlag(const std::shared_ptr<Level>&) {}
void HudSeams::Rate(int32_t) {}

}  // namespace qx
