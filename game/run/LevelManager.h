#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guid.h"
#include "engine/platform/ContentStore.h"
#include "game/core/GameManagerImpl.h"
#include "game/core/Level.h"
#include "game/core/PlayerState.h"
#include "game/ghosts/GhostMetadata.h"
#include "game/online/Duel.h"

namespace qx {

class BalloonSystem;
class CameraScript;
class CarScript;
class CoinSpawner;
class CollectableScript;
class FuelCanScript;
class Checkpoint;
class GhostVehiclePlayer;
class GhostVehicleRecorder;
class SceneLoader;
class TerrainScript;
class UIScript;

// The run controller of a level scene: spawns the selected vehicle, records
// the run and races the cached ghost, loads the HUD, turns its inputs into
// vehicle controls, measures distance, time, coins and checkpoints, ends the
// run, scores it with its stars and saves it; serves the HUD's commands.
class LevelManager : public qe::Behaviour {
    QE_COMPONENT(LevelManager)

    static constexpr float metersPerUnit = 1.5f;

    // Scene settings.
    glm::vec3 startPosition{0, 0, 0};
    glm::vec3 testPosition{2, 0, 0};
    qe::PrefabRef testCarTemplate;
    std::vector<int32_t> testUpgradeLevels{1, 1, 1, 1};
    glm::vec2 gravity{0, -9.81f};
    glm::vec4 particleColor{0.55f, 0.45f, 0.3f, 1};
    qe::Ref<CoinSpawner> coinSpawner;
    int32_t targetCoinValue = 0;
    qe::Ref<qe::GameObject> camera;
    qe::Ref<BalloonSystem> checkpoint1;
    qe::Ref<BalloonSystem> checkpoint2;
    float leftLimit = -15;
    std::shared_ptr<qe::AudioClip> themeClip;
    std::shared_ptr<qe::AudioClip> coinAudioClip;
    std::shared_ptr<qe::AudioClip> fuelCanAudioClip;
    std::shared_ptr<qe::AudioClip> fuelWarningClip;
    qe::Ref<qe::AudioSource> sfxAudioSource;
    qe::Ref<qe::AudioSource> engineAudioSource;
    qe::Ref<qe::AudioSource> engineHighAudioSource;

    // Run state.
    float length = 0;
    qe::Ref<UIScript> ui;
    qe::Ref<BalloonSystem> balloonSystem;
    glm::vec3 endPosition{0};
    qe::Ref<qe::GameObject> car;
    qe::Ref<CarScript> carScript;
    qe::Ref<qe::Transform> playerTransform;
    qe::Ref<GhostVehicleRecorder> ghostRecorder;
    qe::Ref<GhostVehiclePlayer> ghostPlayer;
    std::optional<GhostMetadata> ghostMetadata;
    std::shared_ptr<Level> level;
    std::optional<Duel> duel;
    qe::Guid uuid;
    float meters = 0;
    int32_t coins = 0;
    bool finished = false;
    bool completed = false;
    int32_t refueled = 0;
    int32_t coasted = 0;
    bool fuelDisabled = false;
    float racingTime = 0;
    float timeout = 3;
    float currentPosition = 0;
    bool paused = false;
    bool playing = false;
    bool racing = false;
    float engineAudioPitch = 1;
    int32_t checkpoint1Distance = 0;
    int32_t checkpoint2Distance = 0;
    qe::Ref<CameraScript> cameraScript;
    qe::Ref<SceneLoader> sceneLoader;
    std::vector<qe::Ref<CollectableScript>> collectables;
    bool picture = false;
    // Height of the level's lowest ground: a vehicle below it has left the level.
    float lowestGround = -std::numeric_limits<float>::infinity();

    LevelManager();
    LevelManager(const LevelManager& other);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

    // HUD commands.
    void Pause();
    void Resume();
    void GiveUp();
    void Restart(bool save);
    void Menu(MenuTarget target);
    void Refuel(bool paid);
    void SendDuel();
    void SwitchControls(bool value);
    void PlaySfxClip(const std::shared_ptr<qe::AudioClip>& clip, float volume);
    void PlayFuelWarning();

    // Collectables.
    void OnCoinCollected(int32_t value);
    void OnFuelCanCollected(FuelCanScript* fuelCan);
    void OnCheckpointCollected(Checkpoint* checkpoint);

    glm::vec3 EndPosition() const { return endPosition; }
    float Length() const { return length; }
    float PositionInMeters(float x) const { return (x - startPosition.x) * metersPerUnit; }
    std::optional<GhostMetadata> LoadGhost(const qe::Guid& ride, const glm::vec3& position);
    void HideCollectables();
    void GameOver();
    PlayerState::Score::Improvement Save(const std::string& cause, const PlayerState::Score& score);
    void TakePicture();
    // Whether the run has stopped: finished, driver down or no longer playing.
    bool stopped() const;

    void Fields(qe::FieldVisitor& v) override;

private:
    // How far below its spawn point the vehicle looks for the ground.
    static constexpr float SpawnSearchHeight = 5.0f;
    // How far below the lowest ground a vehicle counts as fallen off the level.
    static constexpr float FallMargin = 2.0f;
    qe::Routine HudSequence();
    void SpawnVehicle();
    // The components of type T on the level scene's active objects.
    template <class T>
    std::vector<T*> SceneComponents() const;
    // The level's ground pieces (ceilings left out).
    std::vector<TerrainScript*> GroundPieces() const;
    // The height of the highest ground at `x` that is not above `y`.
    std::optional<float> GroundBelow(float x, float y) const;
    bool gameOver_ = false;
    bool collectablesHidden_ = false;
    bool ghostsStarted_ = false;
};

}  // namespace qx
