#include "game/run/LevelManager.h"

#include "engine/core/ComponentRegistry.h"
#include "game/camera/CameraScript.h"
#include "game/core/SceneLoader.h"
#include "game/ghosts/GhostVehiclePlayer.h"
#include "game/ghosts/GhostVehicleRecorder.h"
#include "game/hud/UIScript.h"
#include "game/run/BalloonSystem.h"
#include "game/run/Checkpoint.h"
#include "game/run/CoinSpawner.h"
#include "game/run/FuelCanScript.h"
#include "game/vehicles/CarScript.h"

namespace qx {

QE_REGISTER_COMPONENT(LevelManager);

LevelManager::LevelManager(const LevelManager& other) : qe::Behaviour(other) {}
void LevelManager::Awake() {}
void LevelManager::Start() {}
void LevelManager::FixedUpdate() {}
void LevelManager::Update() {}
void LevelManager::LateUpdate() {}
void LevelManager::OnApplicationPause(bool) {}
void LevelManager::Pause() {}
void LevelManager::Resume() {}
void LevelManager::GiveUp() {}
void LevelManager::Restart(bool) {}
void LevelManager::Menu(MenuTarget) {}
void LevelManager::Refuel(bool) {}
void LevelManager::SendDuel() {}
void LevelManager::SwitchControls(bool) {}
void LevelManager::PlaySfxClip(const std::shared_ptr<qe::AudioClip>&, float) {}
void LevelManager::PlayFuelWarning() {}
void LevelManager::OnCoinCollected(int32_t) {}
void LevelManager::OnFuelCanCollected(FuelCanScript*) {}
void LevelManager::OnCheckpointCollected(Checkpoint*) {}
std::optional<GhostMetadata> LevelManager::LoadGhost(const qe::Guid&, const glm::vec3&) { return std::nullopt; }
void LevelManager::HideCollectables() {}
void LevelManager::GameOver() {}
PlayerState::Score::Improvement LevelManager::Save(const std::string&, const PlayerState::Score&) {
    return PlayerState::Score::Improvement::None;
}
void LevelManager::TakePicture() {}
bool LevelManager::stopped() const { return false; }
void LevelManager::Fields(qe::FieldVisitor& v) { Behaviour::Fields(v); }

}  // namespace qx
