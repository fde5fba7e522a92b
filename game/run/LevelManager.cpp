/*
 * Runs one ride on a level from spawn to result. On waking it measures the track, puts the vehicle
 * on the ground and sets up ghosts, coins and the camera; a coroutine then adds the HUD scene.
 * From there the physics step measures distance and time and detects the finish, while the frame
 * update passes HUD input to the vehicle, fills in the HUD and counts down to the end of the run.
 * GameOver turns the collected state into a score, saves it and hands it to the HUD. The flags
 * racing, finished, playing and gameOver_ tie these stages together, and most later steps accept a
 * missing vehicle, HUD or level.
 */
#include "game/run/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraScript.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsHelper.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/SceneLoader.h"
#include "game/core/VehicleDescriptor.h"
#include "game/ghosts/GhostManager.h"
#include "game/ghosts/GhostRenderer.h"
#include "game/ghosts/GhostVehiclePlayer.h"
#include "game/ghosts/GhostVehicleRecorder.h"
#include "game/hud/UIScript.h"
#include "game/level/SleepingObject.h"
#include "game/level/TerrainScript.h"
#include "game/online/ServerManager.h"
#include "game/platform/AndroidHelper.h"
#include "game/run/BalloonSystem.h"
#include "game/run/Checkpoint.h"
#include "game/run/CoinSpawner.h"
#include "game/run/CollectableScript.h"
#include "game/run/FuelCanScript.h"
#include "game/tutorial/Instructor.h"
#include "game/vehicles/CarScript.h"
#include "game/vehicles/Driver.h"
#include "game/vehicles/DriverStyle.h"
#include "game/vehicles/HeadCollisionScript.h"
#include "game/vehicles/Headgear.h"
#include "game/vehicles/VehicleLayers.h"

namespace qx {

QE_REGISTER_COMPONENT(LevelManager);

LevelManager::LevelManager() = default;

// Copies only the authored settings, the same list that Fields visits. Run state such as car,
// ghosts, meters and flags keeps its defaults in the copy and is filled by Awake, so a new
// authored field has to be added in both places.
LevelManager::LevelManager(const LevelManager& o)
    : qe::Behaviour(o),
      startPosition(o.startPosition),
      testPosition(o.testPosition),
      testCarTemplate(o.testCarTemplate),
      testUpgradeLevels(o.testUpgradeLevels),
      gravity(o.gravity),
      particleColor(o.particleColor),
      coinSpawner(o.coinSpawner),
      targetCoinValue(o.targetCoinValue),
      camera(o.camera),
      checkpoint1(o.checkpoint1),
      checkpoint2(o.checkpoint2),
      leftLimit(o.leftLimit),
      themeClip(o.themeClip),
      coinAudioClip(o.coinAudioClip),
      fuelCanAudioClip(o.fuelCanAudioClip),
      fuelWarningClip(o.fuelWarningClip),
      sfxAudioSource(o.sfxAudioSource),
      engineAudioSource(o.engineAudioSource),
      engineHighAudioSource(o.engineHighAudioSource) {}

void LevelManager::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, startPosition);
    QE_FIELD(v, testPosition);
    QE_FIELD(v, testCarTemplate);
    QE_FIELD(v, testUpgradeLevels);
    QE_FIELD(v, gravity);
    QE_FIELD(v, particleColor);
    QE_FIELD(v, coinSpawner);
    QE_FIELD(v, targetCoinValue);
    QE_FIELD(v, camera);
    QE_FIELD(v, checkpoint1);
    QE_FIELD(v, checkpoint2);
    QE_FIELD(v, leftLimit);
    QE_FIELD(v, themeClip);
    QE_FIELD(v, coinAudioClip);
    QE_FIELD(v, fuelCanAudioClip);
    QE_FIELD(v, fuelWarningClip);
    QE_FIELD(v, sfxAudioSource);
    QE_FIELD(v, engineAudioSource);
    QE_FIELD(v, engineHighAudioSource);
}

// ---------------------------------------------------------------------------
// Creation

void LevelManager::Awake() {
    // 1. The finish line is the level object's first child.
    if (transform()->childCount() > 0) {
        qe::Transform* finish = transform()->GetChild(0);
        balloonSystem = finish->gameObject()->GetComponent<BalloonSystem>();
        endPosition = finish->position();
    } else {
        qe::Log::Error("LevelManager: the level has no finish line");
        // Without a finish object the track ends 100 units to the right of the start, so distance
        // and progress still have an end point to work with.
        endPosition = startPosition + glm::vec3(100, 0, 0);
    }
    // Rounded down to whole metres, so the finish counts at or slightly before the finish object.
    // With a metersPerUnit of 0.5, a finish 201 units away would give a length of 100.
    length = std::floor((endPosition.x - startPosition.x) * metersPerUnit);

    // 2. A fresh run.
    qe::Time::SetTimeScale(1);
    // Pause sets both the audio pause and the time scale globally, and Restart and Menu don't undo
    // them, so a ride begun from a paused one has to reset them here.
    qe::AudioListener::SetPause(false);
    paused = false;
    playing = true;
    uuid = qe::Guid::NewGuid();

    // 3.-4. The vehicle with its upgrades and driver look.
    SpawnVehicle();

    // 5. The run's level and duel.
    level = GameManager::level();
    duel = GameManager::duel();

    // 6. Ghosts.
    if (level && car && carScript) {
        // The recorder follows the chassis, not the vehicle's root object. It is switched on again
        // by the first control input in Update, and its file is what Save stores and uploads.
        auto* recorder = car->AddComponent<GhostVehicleRecorder>();
        if (playerTransform) recorder->chassisTransform = playerTransform.get();
        recorder->vehicleIdentifier = carScript->identifier;
        ghostRecorder = recorder;
        glm::vec3 spawn = car->transform()->position();
        // The metadata of a duel's ghost is not kept, unlike in the branches below. ghostMetadata
        // therefore stays empty here, and HudSequence can show the duel's own panel instead of the
        // versus panel.
        if (duel) {
            if (!duel->opponentGhost.IsEmpty()) LoadGhost(duel->opponentGhost, spawn);
        } else if (qe::PlayerPrefs::GetInt(PlayerPrefsKeys::GhostEnabled, 1) == 1) {
            std::string scope = qe::PlayerPrefs::GetString(PlayerPrefsKeys::LeaderboardScope,
                                                           PlayerPrefsKeys::DefaultLeaderboardScope);
            // The cached board's ghost races now; a board still loading has none yet.
            auto* server = ServerManager::instance();
            auto board = server ? server->GetLeaderboard(level->identifier, scope) : nullptr;
            // The board's ghost is used only if its file can be had from GhostManager now;
            // otherwise the search falls through to the personal best.
            if (board && !board->ghost.IsEmpty() && GhostManager::GetGhost(board->ghost)) {
                ghostMetadata = LoadGhost(board->ghost, spawn);
            } else if (auto best = GhostManager::FindPersonalBest(level->identifier)) {
                // Without the server's ghost the player races their own best ride.
                ghostMetadata = LoadGhost(best->ride, spawn);
            }
        }
    }

    // 7. Coins (a duel has none).
    if (coinSpawner && !duel) {
        // A positive coin value from the remote configuration wins over the level's own
        // targetCoinValue. Zero, a negative value or a run without a level falls back to it.
        int32_t value = level ? ServerManager::RemoteConfiguration().GetLevelCoins(level->identifier) : 0;
        coinSpawner->Spawn(this, value > 0 ? value : targetCoinValue);
    }

    // 8. Checkpoint distances.
    if (checkpoint1)
        checkpoint1Distance = static_cast<int32_t>(PositionInMeters(checkpoint1->transform()->position().x));
    // Both checkpoint distances drop their fraction: a checkpoint at 120.7 m is stored as 120 and
    // so triggers up to a metre early.
    if (checkpoint2)
        checkpoint2Distance = static_cast<int32_t>(PositionInMeters(checkpoint2->transform()->position().x));

    // 9. Camera and scene loader.
    if (camera) cameraScript = camera->GetComponent<CameraScript>();
    // Needs SpawnVehicle to have run, since the camera follows the vehicle's player object.
    if (cameraScript && carScript) {
        cameraScript->player = carScript->player();
        cameraScript->endPosition = endPosition;
    }
    sceneLoader = SceneLoader::Find();

    // The lowest ground of the level: below it there is nothing to land on.
    for (auto* terrain : GroundPieces()) {
        const float y0 = terrain->transform()->position().y;
        // The first point replaces the non-finite starting value, and later points can only lower
        // it. A piece at height 2 with points at -1 and 3 gives 1. FixedUpdate compares the
        // vehicle's height with this to detect a fall.
        for (const glm::vec2& p : terrain->points)
            lowestGround = std::isfinite(lowestGround) ? std::min(lowestGround, y0 + p.y) : y0 + p.y;
    }

    // 11.
    fuelDisabled = ServerManager::RemoteConfiguration().fuelDisabled;
    // Gathered after the coin step, so collectables which that step has already put into the scene
    // are on the list that HideCollectables walks.
    collectables.clear();
    for (auto* c : SceneComponents<CollectableScript>()) collectables.emplace_back(c);
}

void LevelManager::SpawnVehicle() {
    qe::GameObject* tpl = nullptr;
    glm::vec3 position = startPosition;
    std::vector<int32_t> levels = testUpgradeLevels;
    const VehicleIdentity* selected = GameManager::m().vehicleIdentity();
    // With no vehicle selected, the test template, test position and test upgrade levels are used,
    // so a level can run without going through the menu.
    if (!selected) {
        tpl = testCarTemplate.get();
        position = testPosition;
    } else {
        auto descriptor = VehicleDescriptor::Load(selected->vehicleIdentifier());
        tpl = descriptor ? descriptor->vehicleTemplate.get() : nullptr;
        auto& run = GameManager::vehicleUpgradeLevels();
        // run is a reference, so this overwrites the levels held by GameManager, not just a local
        // copy.
        if (AndroidHelper::isAndroidTV()) run = {7, 7, 7, 7};
        levels.assign(run.begin(), run.end());
        if (!tpl) qe::Log::Error("LevelManager: no vehicle template for \"" + selected->vehicleIdentifier() + "\"");
    }
    // Returning here leaves car, carScript and playerTransform empty. The rest of the class checks
    // for that: FixedUpdate does nothing and Update only keeps the HUD and engine sound going.
    if (!tpl) return;
    // A new run: the driver is seated, apart from the vehicle (a crash in the
    // last run put them together).
    VehicleLayers::SeatDriver();
    // The vehicle starts resting on the ground below its spawn point, not
    // dropping onto it; the templates stand with their wheels (or cushions'
    // rest height) at their origin.
    if (auto ground = GroundBelow(position.x, position.y + 1.0f); ground && *ground > position.y - SpawnSearchHeight)
        position.y = *ground;
    car = qe::Instantiate(tpl);
    car->transform()->SetPositionAndRotation(position, glm::quat(1, 0, 0, 0));
    carScript = car->GetComponent<CarScript>();
    if (!carScript) carScript = car->GetComponentInChildren<CarScript>(true);
    if (!carScript) {
        qe::Log::Error("LevelManager: the vehicle template has no vehicle component");
        return;
    }
    // Makes the four reads below valid whatever the list's size: missing levels become 1 and extra
    // ones are cut, so {3, 2} becomes {3, 2, 1, 1}.
    levels.resize(4, 1);
    carScript->SetParticleColor(particleColor);
    carScript->SetUpgradeLevels(levels[0], levels[1], levels[2], levels[3]);
    if (qe::GameObject* p = carScript->player()) playerTransform = p->transform();

    if (auto style = DriverStyle::Load(GameManager::driveStyle()))
        if (auto* driver = car->GetComponentInChildren<Driver>(true)) driver->SetStyle(style.get());
    if (auto hat = Headgear::Load(GameManager::headgear()))
        if (auto* head = car->GetComponentInChildren<HeadCollisionScript>(true)) head->SetHat(hat.get());
}

template <class T>
std::vector<T*> LevelManager::SceneComponents() const {
    // The level's own scene: while it is being built it is not among the
    // engine's loaded scenes yet, and its objects are not awake yet.
    std::vector<T*> out;
    // Goes through the scene's own object list and skips objects that are switched off themselves.
    // The pointers are plain ones, so callers use them at once or wrap them in a Ref.
    if (qe::Scene* scene = gameObject()->scene())
        for (auto& object : scene->objects())
            if (object->activeSelf())
                for (T* component : object->GetComponents<T>()) out.push_back(component);
    return out;
}

std::vector<TerrainScript*> LevelManager::GroundPieces() const {
    std::vector<TerrainScript*> out;
    for (auto* terrain : SceneComponents<TerrainScript>())
        if (!terrain->ceiling) out.push_back(terrain);
    return out;
}

// Returns the height of the highest ground at x that is not above y, or nothing if no piece spans
// x there. Taking the highest one matters where pieces overlap, such as a bridge over a valley.
// Ceilings are left out by GroundPieces.
std::optional<float> LevelManager::GroundBelow(float x, float y) const {
    // The ground pieces' outlines (their colliders are built on the first frame).
    std::optional<float> best;
    for (auto* terrain : GroundPieces()) {
        const glm::vec2 origin(terrain->transform()->position());
        const auto& points = terrain->points;
        for (size_t i = 1; i < points.size(); ++i) {
            glm::vec2 a = origin + points[i - 1], b = origin + points[i];
            // Outlines may run right to left; ordering the ends by x lets the range test and the
            // interpolation assume a is the left one.
            if (a.x > b.x) std::swap(a, b);
            if (x < a.x || x > b.x) continue;
            // Interpolates along the segment: from (0, 0) to (10, 5), x = 4 gives height 2. A
            // vertical segment would divide by zero, so its upper end is taken instead.
            const float h = b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : std::max(a.y, b.y);
            if (h <= y && (!best || h > *best)) best = h;
        }
    }
    return best;
}

// Returns empty only when the ride has no metadata. If the ghost's file or vehicle template is
// missing, the metadata still comes back without a ghost vehicle, so the versus panel can be shown
// while ghostPlayer stays empty.
std::optional<GhostMetadata> LevelManager::LoadGhost(const qe::Guid& ride, const glm::vec3& position) {
    auto metadata = GhostManager::GetMetadata(ride);
    if (!metadata) return std::nullopt;
    auto file = GhostManager::GetGhost(ride);
    if (!file) return metadata;
    auto descriptor = VehicleDescriptor::Load(file->Vehicle.value_or(""));
    qe::GameObject* tpl = descriptor ? descriptor->vehicleTemplate.get() : nullptr;
    if (!tpl) return metadata;
    qe::GameObject* ghost = qe::Instantiate(tpl);
    ghost->transform()->SetPositionAndRotation(position, glm::quat(1, 0, 0, 0));
    ghost->name = "Ghost";
    auto* player = ghost->AddComponent<GhostVehiclePlayer>();
    // The ghost is built from the same kind of template as the player's vehicle, so the chassis to
    // be moved is found through its CarScript.
    if (auto* ghostCar = ghost->GetComponentInChildren<CarScript>(true))
        if (qe::GameObject* chassis = ghostCar->player()) player->chassisTransform = chassis->transform();
    player->file = file;
    if (player->renderer())
        if (auto style = DriverStyle::Load(metadata->driverStyle))
            if (auto* driver = ghost->GetComponentInChildren<Driver>(true)) driver->SetStyle(style.get());
    ghostPlayer = player;
    return metadata;
}

// ---------------------------------------------------------------------------
// First frame and the HUD

void LevelManager::Start() {
    // Engine sounds start once the sources under the level are awake too.
    if (carScript) {
        // Both engine loops play from here on without stopping; Update only shifts volume between
        // them and changes their pitch.
        if (engineAudioSource) {
            engineAudioSource->clip = qe::AudioClip::Load(carScript->engineIdle);
            engineAudioSource->loop = true;
            engineAudioSource->Play();
        }
        if (engineHighAudioSource) {
            engineHighAudioSource->clip = qe::AudioClip::Load(carScript->engineHighRev);
            engineHighAudioSource->loop = true;
            engineHighAudioSource->Play();
        }
    }

    qe::PhysicsWorld::Get().SetGravity(gravity);
    if (themeClip) AudioManager::SetGameplayClip(themeClip);
    AudioManager::SetMusicMode(MusicMode::Gameplay);
    StartCoroutine(HudSequence());
}

// Loads the HUD next to the level, connects it, lets the physics settle and then lifts the loading
// screen. Until ui is set, Update leaves the vehicle without input, so a ride can't begin before
// the HUD is connected.
qe::Routine LevelManager::HudSequence() {
    auto load = qe::SceneManager::LoadSceneAsync("GameUI", qe::LoadSceneMode::Additive);
    co_await load;
    co_await qe::NextFrame{};

    auto score = GameManager::GetBestScore();
    if (!ui) ui = qe::FindObjectOfType<UIScript>();
    if (ui) {
        ui->levelManager = this;
        ui->level = level;
        ui->uuid = uuid;
        if (duel) ui->HideCoinCounter();
        // A level without a saved score shows a best progress of zero.
        ui->bestProgress = score ? score->Progress : 0.0f;
        ui->showRefuel = Instructor::IsTutorialCompleted() && !duel;
        ui->PrepareStars(score);
        ui->SwitchControls();
        if (duel) ui->HideRestartButton();
    } else {
        qe::Log::Error("LevelManager: the HUD scene has no UIScript");
    }
    // Everything that sleeps off screen simulates for this second behind the
    // loader, so bridges hang and heaps settle before the player sees them.
    std::vector<qe::Ref<SleepingObject>> sleepers;
    for (SleepingObject* s : qe::FindObjectsOfType<SleepingObject>()) {
        s->WakeUp();
        sleepers.emplace_back(s);
    }
    // Waits in real time, independent of the time scale. Sleepers are held by Ref and checked
    // afterwards because one may be destroyed during this second.
    co_await qe::WaitForSecondsRealtime{1.0f};
    for (auto& s : sleepers)
        if (s) s->Sleep();

    if (sceneLoader) sceneLoader->Hide();
    // The loading screen is hidden before this exit, so a HUD scene without a UIScript doesn't
    // leave the level covered.
    if (!ui) co_return;
    if (GameManager::AnyStar() || duel || PlayerPrefsHelper::GetBool(PlayerPrefsKeys::ExtendedControlsEnabled)) {
        if (ghostMetadata) ui->ShowVersusPanel(*ghostMetadata);
        else if (duel && duel->score) ui->DuelDidEnd(*duel, duel->score);
    } else {
        ui->ShowInstructions();
    }
}

// ---------------------------------------------------------------------------
// Every physics step and every frame

void LevelManager::FixedUpdate() {
    // Without a vehicle there is no position to measure, and after GameOver the result must no
    // longer change.
    if (gameOver_ || !playerTransform) return;
    currentPosition = PositionInMeters(playerTransform->position().x);
    // Fallen off the level: nothing below will catch it, so the ride ends as a crash.
    if (carScript && !carScript->driverDown && playerTransform->position().y < lowestGround - FallMargin)
        carScript->ReleaseCharacter();
    if (currentPosition > length) {
        if (cameraScript) cameraScript->finished = true;
        if (carScript) {
            // It stands braked, as at the start, so its own step keeps the
            // brake instead of letting it roll on past the celebration.
            carScript->parked = true;
            carScript->Stop();
        }
    }
    // meters is the furthest point reached, so rolling back never lowers it: going to 50, back to
    // 40 and on to 45 leaves it at 50. Checkpoints are inside this test too, as they can only be
    // reached by new ground.
    if (racing && meters < currentPosition) {
        if (currentPosition < length) {
            meters = currentPosition;
        } else {
            // Capped at length, so a vehicle that overshoots the line still scores a progress of
            // exactly 1.
            meters = length;
            finished = completed = true;
            racing = false;
            if (ui) ui->finished = true;
            if (balloonSystem) balloonSystem->Celebrate();
        }
        // The first checkpoint is enough to mark the level completed; the second only celebrates.
        // Clearing the reference makes each one fire once.
        if (checkpoint1 && currentPosition >= static_cast<float>(checkpoint1Distance)) {
            checkpoint1->Celebrate();
            completed = true;
            checkpoint1 = nullptr;
        }
        if (checkpoint2 && currentPosition >= static_cast<float>(checkpoint2Distance)) {
            checkpoint2->Celebrate();
            checkpoint2 = nullptr;
        }
    }
    // Time runs only while racing, which the first control input turns on. The step that crosses
    // the line has already cleared racing and adds nothing.
    if (racing) racingTime += qe::Time::fixedDeltaTime();
}

bool LevelManager::stopped() const {
    return finished || (carScript && carScript->driverDown) || !playing;
}

void LevelManager::Update() {
    if (gameOver_) return;
    float dt = qe::Time::deltaTime();
    CarScript* vehicle = carScript.get();
    // Has to come before outOfFuel is read below, so that with fuel disabled the tank is topped up
    // to 0.3 before the run is judged.
    if (vehicle && fuelDisabled && vehicle->remainingFuel < 0.3f) vehicle->remainingFuel = 0.3f;

    bool driverDown = vehicle && vehicle->driverDown;
    bool outOfFuel = vehicle && vehicle->outOfFuel();
    if (finished || driverDown || outOfFuel || !playing) {
        if (vehicle) vehicle->go = vehicle->stop = vehicle->tiltForwards = vehicle->tiltBackwards = false;
        // A normal run that is only out of fuel keeps racing: it may roll on to a fuel can.
        if (finished || !outOfFuel || duel) {
            racing = false;
            HideCollectables();
        }
        if (driverDown && ghostRecorder) ghostRecorder->SetEnabled(false);
        // timeout is reset to 3 while the ride goes on, so the result appears about three seconds
        // after a finish or crash, or after running dry in a duel. In a normal run an empty tank
        // alone doesn't end the ride, and refuelling resets the count.
        timeout -= dt;
        if (timeout <= 0 && playing && (finished || driverDown || duel)) {
            if (ghostRecorder) ghostRecorder->SetEnabled(false);
            GameOver();
            return;
        }
        engineAudioPitch -= dt * 0.5f;
    } else if (ui && vehicle) {
        vehicle->go = ui->go;
        // Despite its name, this is true once the vehicle is to the right of leftLimit. At or left
        // of the limit, braking and tilting are ignored and only the throttle gets through, so the
        // vehicle can't back out of the level.
        bool behind = currentPosition > leftLimit;
        vehicle->stop = ui->stop && behind;
        vehicle->tiltForwards = ui->tiltForwards && behind;
        vehicle->tiltBackwards = ui->tiltBackwards && behind;
        timeout = 3;
        if (vehicle->anyControl()) {
            // The clock, the recording and the ghost all start on the same first input, which
            // keeps the ghost comparable with the ride. The flag makes this happen once, so racing
            // isn't turned on again later.
            if (!ghostsStarted_) {
                ghostsStarted_ = true;
                racing = true;
                if (ghostRecorder) ghostRecorder->SetEnabled(true);
                if (ghostPlayer) ghostPlayer->SetEnabled(true);
            }
            engineAudioPitch += dt;
        } else {
            engineAudioPitch -= dt * 0.5f;
        }
    } else {
        timeout = 3;
        engineAudioPitch -= dt * 0.5f;
    }

    // The pitch also serves as the blend between the two loops. At 1 only the idle loop is heard,
    // at 1.5 both play at volume 0.5, and at 2 only the high one. Input takes a second to go from
    // 1 to 2, and falling back takes two.
    engineAudioPitch = std::clamp(engineAudioPitch, 1.0f, 2.0f);
    if (engineAudioSource) {
        engineAudioSource->pitch = engineAudioPitch;
        engineAudioSource->volume = 2 - engineAudioPitch;
    }
    if (engineHighAudioSource) {
        engineHighAudioSource->pitch = engineAudioPitch;
        engineHighAudioSource->volume = engineAudioPitch - 1;
    }

    if (ui) {
        ui->meters = static_cast<int32_t>(meters);
        ui->progress = length > 0 ? std::clamp(meters / length, 0.0f, 1.0f) : 0.0f;
        // A value of -1 tells the HUD that there is no ghost, as distinct from 0 for a ghost at
        // the start.
        ui->ghostProgress = ghostPlayer && length > 0
                                ? std::clamp(PositionInMeters(ghostPlayer->position().x) / length, 0.0f, 1.0f)
                                : -1.0f;
        ui->coins = coins;
        if (vehicle) {
            ui->fuel = vehicle->remainingFuel;
            ui->fuelLow = !finished && !driverDown && vehicle->remainingFuel < 3 * vehicle->fuelConsumptionActive;
            ui->outOfFuel = !finished && !driverDown && playing && outOfFuel && !duel;
        }
        ui->time = racingTime;
    }
    // The ghost fades out as it nears the player so it doesn't cover the vehicle: 0 at the same
    // spot, 0.4 at 2 units, and 0.8 from 4 units on.
    if (ghostPlayer && ghostRecorder) {
        if (auto* look = ghostPlayer->renderer()) {
            float distance = glm::length(ghostPlayer->position() - ghostRecorder->position());
            look->alpha = std::clamp(distance / 5.0f, 0.0f, 0.8f);
        }
    }
}

void LevelManager::LateUpdate() {
    if (stopped()) TakePicture();
}

// ---------------------------------------------------------------------------
// End of the run

void LevelManager::GameOver() {
    // Both GiveUp and Update can end the run; this guard keeps the ride from being saved twice.
    if (gameOver_) return;
    qe::AudioListener::SetPause(true);
    playing = racing = false;
    // Cut to hundredths before scoring, so the saved time and the star agree: 60.009 becomes 60.00
    // and still meets a target of 60.
    racingTime = std::floor(racingTime * 100.0f) / 100.0f;
    if (ui) {
        ui->outOfFuel = false;
        ui->completed = completed;
    }
    PlayerState::Score score;
    score.Progress = length > 0 ? meters / length : 0.0f;
    score.Completed = completed;
    score.Distance = static_cast<int32_t>(meters);
    score.Time = racingTime;
    // The first match wins, so a driver who crashes after crossing the line still gets "finish".
    // "user" is left for a ride given up with fuel in the tank.
    std::string cause = finished                                ? "finish"
                        : (carScript && carScript->driverDown) ? "crash"
                        : (carScript && carScript->outOfFuel()) ? "fuel"
                                                                : "user";
    // The last level gives its stars for two distances and the finish, and a checkpoint distance
    // of zero gives none. Other levels give them for finishing, finishing within the target time,
    // and coins; the coin star doesn't need a finish.
    if (level && level->last) {
        score.Star1 = level->checkpoint1 > 0 && meters >= static_cast<float>(level->checkpoint1);
        score.Star2 = level->checkpoint2 > 0 && meters >= static_cast<float>(level->checkpoint2);
        score.Star3 = finished;
    } else {
        score.Star1 = finished;
        score.Star2 = finished && level && racingTime <= static_cast<float>(level->targetTime);
        score.Star3 = coins >= targetCoinValue;
    }
    auto improvement = Save(cause, score);
    if (ui) {
        if (duel) ui->DuelDidEnd(*duel, score);
        else ui->GameDidEnd(score, improvement);
    }
    if (!duel) TakePicture();
    gameOver_ = true;
}

// Stores the ride through GameManager and, for an improvement or a duel, keeps its ghost on the
// device. The callback may run after the level is gone, so it holds the ghost file itself and
// checks self before touching the HUD. The upload doesn't depend on the level still existing.
PlayerState::Score::Improvement LevelManager::Save(const std::string& cause, const PlayerState::Score& score) {
    std::shared_ptr<GhostFile> file = ghostRecorder ? ghostRecorder->file : nullptr;
    qe::Ref<LevelManager> self(this);
    qe::Guid ride = uuid;
    auto improvement = GameManager::SaveRide(uuid, duel ? duel->uuid : qe::Guid(), cause, score, coins, refueled,
                                             coasted, [self, ride, file](bool upload) {
                                                 if (upload && file) ServerManager::UploadGhost(ride, file->bytes());
                                                 if (self && self->ui) self->ui->UpdateLeaderboard(ride);
                                             });
    if (file && level && (improvement != PlayerState::Score::Improvement::None || duel)) {
        GhostMetadata metadata;
        metadata.level = level->identifier;
        metadata.ride = uuid;
        metadata.distance = score.Distance;
        metadata.time = score.Time;
        metadata.progress = score.Progress;
        // A duel ride is kept even when it improves nothing, and this flag tells it apart from a
        // personal best.
        metadata.personalBest = improvement != PlayerState::Score::Improvement::None;
        metadata.driverStyle = GameManager::driveStyle();
        GhostManager::AddGhost(metadata, *file);
    }
    return improvement;
}

void LevelManager::TakePicture() {
    // LateUpdate asks for a picture in every frame once the ride has stopped; only the first
    // request counts.
    if (picture) return;
    picture = true;
    if (ui && carScript) ui->TakePicture(carScript->character.get());
}

// ---------------------------------------------------------------------------
// Commands

void LevelManager::Pause() {
    paused = true;
    qe::AudioListener::SetPause(true);
    qe::Time::SetTimeScale(0);
}

void LevelManager::Resume() {
    paused = false;
    qe::AudioListener::SetPause(false);
    qe::Time::SetTimeScale(1);
}

void LevelManager::GiveUp() {
    // GiveUp may come from the pause menu, so time has to run again before the result is shown.
    // GameOver then pauses the audio once more.
    Resume();
    HideCollectables();
    GameOver();
}

// With save set, the distance and time so far are stored as a ride ended by the user. This path
// doesn't work out any stars, as only GameOver does that.
void LevelManager::Restart(bool save) {
    if (save) {
        PlayerState::Score score;
        score.Progress = length > 0 ? meters / length : 0.0f;
        score.Completed = completed;
        score.Distance = static_cast<int32_t>(meters);
        score.Time = racingTime;
        Save("user", score);
    }
    GameManager::RestartGame();
    // The HUD is loaded additively, so the active scene's name is used to reload the level; the
    // level's own name is the fallback.
    qe::Scene* active = qe::SceneManager::GetActiveScene();
    std::string name = active ? active->name() : (level ? level->name() : std::string());
    if (sceneLoader) sceneLoader->LoadScene(name);
    else qe::SceneManager::LoadScene(name);
}

void LevelManager::Menu(MenuTarget target) {
    GameManager::SetMenuTarget(target);
    if (sceneLoader) sceneLoader->LoadScene("Main");
    else qe::SceneManager::LoadScene("Main");
}

void LevelManager::Refuel(bool paid) {
    // A paid refuel costs two seconds on the clock, and the recorder is frozen by the same amount
    // so that the ghost matches the time. A fuel can costs nothing, and coasted counts only the
    // cans reached with an empty tank.
    if (paid) {
        if (ghostRecorder) ghostRecorder->Freeze(2);
        ++refueled;
        racingTime += 2;
    } else if (carScript && carScript->outOfFuel()) {
        ++coasted;
    }
    if (carScript) carScript->Refuel();
}

void LevelManager::SendDuel() {
    if (!duel) return;
    if (sceneLoader) sceneLoader->Show();
    // The answer arrives later, when the level may have been left, so the callback checks this
    // reference first. No follow-up duel, or one without a scene to play, leads to the friends
    // menu.
    qe::Ref<LevelManager> self(this);
    ServerManager::SendDuel(*duel, [self](std::optional<Duel> next) {
        if (!self) return;
        if (!next) {
            self->Menu(MenuTarget::Friends);
            return;
        }
        std::string scene = GameManager::StartDuel(*next);
        if (scene.empty()) self->Menu(MenuTarget::Friends);
        else if (self->sceneLoader) self->sceneLoader->LoadScene(scene);
    });
}

void LevelManager::SwitchControls(bool value) {
    if (carScript) carScript->extendedControls = value;
}

void LevelManager::PlaySfxClip(const std::shared_ptr<qe::AudioClip>& clip, float volume) {
    if (sfxAudioSource && clip) sfxAudioSource->PlayOneShot(clip, volume);
}

void LevelManager::PlayFuelWarning() { PlaySfxClip(fuelWarningClip, 1); }

void LevelManager::OnCoinCollected(int32_t value) {
    coins += value;
    PlaySfxClip(coinAudioClip, qe::Random::Range(0.5f, 1.0f));
}

void LevelManager::OnFuelCanCollected(FuelCanScript*) {
    Refuel(false);
    PlaySfxClip(fuelCanAudioClip, 1);
}

void LevelManager::OnCheckpointCollected(Checkpoint*) { qe::Log::Info("Checkpoint collected"); }

void LevelManager::HideCollectables() {
    // Update calls this in every frame after the ride has stopped. The flag makes the repeats
    // free, and entries already destroyed are skipped.
    if (collectablesHidden_) return;
    collectablesHidden_ = true;
    for (auto& c : collectables)
        if (c) c->Hide();
    collectables.clear();
}

}  // namespace qx
