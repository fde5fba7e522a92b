#include "game/hud/HudSeams.h"

#include "game/tutorial/Instructor.h"

namespace qx {

void HudSeams::OpenStore(int32_t, const std::shared_ptr<Level>&, const std::string&, std::function<void(bool)> callback) {
    if (callback) callback(false);
}
void HudSeams::TriggerInstructor() { Instructor::Trigger(); }
void HudSeams::ShowLeaderboard(const std::shared_ptr<Level>&, const qe::Guid&) {}
void HudSeams::Share(const std::string&, const std::string&) {}
void HudSeams::DeleteFlag(const std::shared_ptr<Level>&) {}
void HudSeams::Rate(int32_t) {}

}  // namespace qx
