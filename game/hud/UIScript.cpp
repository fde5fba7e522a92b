#include "game/hud/UIScript.h"

#include "engine/core/ComponentRegistry.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(UIScript);

void UIScript::PrepareStars(const std::optional<PlayerState::Score>&) {}
void UIScript::SwitchControls() {}
void UIScript::ShowInstructions() {}
void UIScript::ShowVersusPanel(const GhostMetadata&) {}
void UIScript::GameDidEnd(const PlayerState::Score&, PlayerState::Score::Improvement) {}
void UIScript::DuelDidEnd(const Duel&, const std::optional<PlayerState::Score>&) {}
void UIScript::UpdateLeaderboard(const qe::Guid&) {}
void UIScript::TakePicture(qe::GameObject*) {}
void UIScript::HideCoinCounter() {}
void UIScript::HideRestartButton() {}

}  // namespace qx
