// `quarrix-tool run`: plays one level headless with the game's own scenes,
// driven by a timed input script or the autopilot at a fixed 1/60 s frame
// step, and prints the ride as one JSON object on stdout.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ArgumentChecks.h"
#include "app/tool/ToolCommand.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/net/HttpSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/ContentStore.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Intro.h"
#include "game/core/PlayerPrefsKeys.h"
#include "game/core/Level.h"
#include "game/core/VehicleDescriptor.h"
#include "game/audio/AudioManager.h"
#include "game/ghosts/GhostVehicleRecorder.h"
#include "game/hud/UIScript.h"
#include "game/online/ServerEndpoints.h"
#include "game/online/ServerManager.h"
#include "game/run/Autopilot.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"

namespace {
namespace fs = std::filesystem;
using qx::tool::kExitFailure;
using qx::tool::kExitOk;
using qx::tool::kExitUsage;

constexpr float kFrame = 1.0f / 60.0f;
// The longest ride --seconds may ask for: a day of game time.
constexpr double kMaxSeconds = 86400;

// One entry of an input script: a control held over [start, end) seconds, or
// a give-up at `start`.
struct Press {
    enum Control { Go, Stop, TiltForwards, TiltBackwards, GiveUp } control;
    double start = 0, end = 0;
};

struct RunOptions {
    std::string level;
    std::string vehicle;
    std::string upgrades;
    std::string input;
    bool autopilot = false;
    double seconds = 600;
    uint64_t seed = 0;
    bool seeded = false;
    std::string ghostOut;
    std::string screenshot;
    double screenshotAt = -1;  // game time of the picture; the last frame when negative
    std::string dataDir;
    std::string cacheDir;
    bool audio = false;  // open the sound device and mix (default: silent)
    std::string server;   // game server API base address (else $QX_SERVER; none: offline)
    std::string results;  // results base address (else $QX_RESULTS)
    std::string audioOut;  // record what is heard to this WAV file
    std::string leaderboardScope;  // stored as the player's chosen scope before the ride
};

// The longest the end of a run waits for the server's answers.
constexpr double kOnlineSettleSeconds = 10;

const char* StatusName(qx::Leaderboard::Status status) {
    switch (status) {
        case qx::Leaderboard::Status::Ready: return "ready";
        case qx::Leaderboard::Status::Empty: return "empty";
        case qx::Leaderboard::Status::Loading: return "loading";
        case qx::Leaderboard::Status::Failed: return "failed";
    }
    return "unknown";
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "quarrix-tool run: %s\n", message.c_str());
    return kExitUsage;
}

bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out) && out >= 0;
}

// "go@0-5,stop@5-6.5,giveup@9"; an error message on failure.
std::optional<std::string> ParseScript(const std::string& text, std::vector<Press>& out) {
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        auto at = item.find('@');
        if (at == std::string::npos) return "input \"" + item + "\" is not control@start-end";
        std::string name = item.substr(0, at), when = item.substr(at + 1);
        Press p{};
        if (name == "go") p.control = Press::Go;
        else if (name == "stop") p.control = Press::Stop;
        else if (name == "tiltForwards") p.control = Press::TiltForwards;
        else if (name == "tiltBackwards") p.control = Press::TiltBackwards;
        else if (name == "giveup") p.control = Press::GiveUp;
        else return "unknown control \"" + name + "\" (go, stop, tiltForwards, tiltBackwards, giveup)";
        if (p.control == Press::GiveUp) {
            if (!ParseNumber(when, p.start)) return "input \"" + item + "\" is not giveup@seconds";
            p.end = p.start;
        } else {
            auto dash = when.find('-');
            if (dash == std::string::npos || !ParseNumber(when.substr(0, dash), p.start) ||
                !ParseNumber(when.substr(dash + 1), p.end) || p.end < p.start)
                return "input \"" + item + "\" is not control@start-end with start <= end";
        }
        out.push_back(p);
    }
    if (out.empty()) return std::string("the input script is empty");
    return std::nullopt;
}

std::shared_ptr<qx::Level> FindLevel(const std::shared_ptr<qx::GameSettings>& settings, const std::string& id) {
    if (!settings) return nullptr;
    for (auto& level : settings->levels)
        if (level && level->identifier == id) return level;
    return nullptr;
}

// SIGINT or SIGTERM received during a run: the run stops at the next frame
// and cleans up, then the signal ends the process as usual.
volatile sig_atomic_t stopSignal = 0;
extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

// A fresh folder "<prefix><pid>-XXXXXX" under $TMPDIR, or when that is not
// set under the memory file system (/dev/shm) if there is one, else /tmp;
// removed when it goes. Folders of earlier runs whose process is gone (killed
// or crashed) are removed when a new one is made.
struct ScratchFolder {
    fs::path path;
    explicit ScratchFolder(const char* prefix) {
        RemoveStale(prefix);
        std::error_code ec;
        std::string pattern = (Base(ec) / (std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!ec && ::mkdtemp(pattern.data())) path = pattern;
    }
    // Files that are thrown away at the end need no disk under them.
    static fs::path Base(std::error_code& ec) {
        const char* tmpdir = std::getenv("TMPDIR");
        if ((!tmpdir || !*tmpdir) && ::access("/dev/shm", W_OK | X_OK) == 0 && fs::is_directory("/dev/shm", ec))
            return "/dev/shm";
        return fs::temp_directory_path(ec);
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    static void RemoveStale(const std::string& prefix) {
        std::error_code ec;
        const fs::path temp = Base(ec);
        if (ec) return;
        for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            struct stat st{};
            if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
            // The owner's process id follows the prefix; without one (an older
            // tool's folder) the folder goes once it is a day old.
            char* after = nullptr;
            long pid = std::strtol(name.c_str() + prefix.size(), &after, 10);
            bool stale;
            if (after != name.c_str() + prefix.size() && *after == '-' && pid > 0)
                stale = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
            else
                stale = std::time(nullptr) - st.st_mtime > 24 * 3600;
            if (stale) {
                std::error_code e;
                fs::remove_all(it->path(), e);
            }
        }
    }
};

int Run(const RunOptions& o, bool rootDataDir, bool rootCacheDir) {
    std::vector<Press> script;
    if (!o.input.empty())
        if (auto error = ParseScript(o.input, script)) return Usage(*error);
    std::array<int32_t, 4> upgrades{};
    bool upgraded = !o.upgrades.empty();
    if (upgraded) {
        std::stringstream list(o.upgrades);
        std::string item;
        size_t n = 0;
        while (std::getline(list, item, ',')) {
            double value;
            if (n >= 4 || !ParseNumber(item, value) || value != std::floor(value) || value < 1 ||
                value > qx::CarScript::MaxUpgradeLevel)
                return Usage("--upgrades needs four whole numbers from 1 to 11, as a,b,c,d");
            upgrades[n++] = static_cast<int32_t>(value);
        }
        if (n != 4) return Usage("--upgrades needs four whole numbers from 1 to 11, as a,b,c,d");
    }
    if (!(o.seconds > 0) || !(o.seconds <= kMaxSeconds)) return Usage("--seconds must be above 0 and up to 86400");
    // Names are checked before the engine starts, so a mistake gets its one line only.
    if (!FindLevel(qe::ContentStore::Load<qx::GameSettings>("GameSettings"), o.level))
        return Usage("unknown level \"" + o.level + "\"");
    if (!o.vehicle.empty() && !qe::ContentStore::Exists("Vehicles/" + o.vehicle))
        return Usage("unknown vehicle \"" + o.vehicle + "\"");

    std::string endpointError;
    auto endpoints = qx::ServerEndpoints::Resolve(o.server, o.results, &endpointError);
    if (!endpoints) return Usage(endpointError);
    qx::ServerEndpoints::SetCurrent(*endpoints);

    // Saved progress goes to a throw-away folder unless one is named.
    ScratchFolder scratch("quarrix-run-");
    if (!o.dataDir.empty()) qe::Application::SetPersistentDataPath(fs::absolute(o.dataDir));
    else if (!rootDataDir) qe::Application::SetPersistentDataPath(scratch.path / "data");
    if (!o.cacheDir.empty()) qe::Application::SetTemporaryCachePath(fs::absolute(o.cacheDir));
    else if (!rootCacheDir) qe::Application::SetTemporaryCachePath(scratch.path / "cache");
    // Nothing kept outlives the run: its writes need not wait for the disk.
    const bool throwAway = o.dataDir.empty() && !rootDataDir && o.cacheDir.empty() && !rootCacheDir;
    qe::SetFlushToStorage(!throwAway);
    std::error_code ec;
    fs::create_directories(qe::Application::persistentDataPath(), ec);
    fs::create_directories(qe::Application::temporaryCachePath(), ec);
    qe::PlayerPrefs::Reload();
    if (!o.leaderboardScope.empty())
        qe::PlayerPrefs::SetString(qx::PlayerPrefsKeys::LeaderboardScope, o.leaderboardScope);

    qe::LaunchOptions& launch = qe::LaunchOptions::current();
    launch.headless = true;
    launch.noRender = o.screenshot.empty();
    launch.noAds = true;
    if (o.seeded) {
        launch.seed = o.seed;
        qe::Random::Seed(o.seed);
    }
    if (!o.screenshot.empty()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Nobody listens to a simulation: no device, no mixing, unless asked for.
    qe::AudioSystem::SetSilent(!o.audio && o.audioOut.empty());
    if (!o.audioOut.empty()) {
        std::string error;
        if (!qe::AudioSystem::RecordTo(o.audioOut, &error)) return Usage("--audio-out: " + error);
    }

    // Frames advance a clock of their own, so real-time waits follow the run.
    double clock = 0;
    qe::Time::SetRealClock([&clock] { return clock; });
    qe::Application::SetPlaying(true);
    int status = kExitOk;
    bool progressLost = false;
    {
        qe::Engine engine;
        qe::RenderSystem& render = engine.GetSubsystem<qe::RenderSystem>();
        // Heard rides get the game's music and effects, as after the intro.
        if (o.audio || !o.audioOut.empty()) qx::AudioManager::SetTemplate(qe::ContentStore::LoadPrefab("Prefabs/AudioManager"));
        if (!o.audioOut.empty()) engine.GetSubsystem<qe::AudioSystem>();  // the recording starts now
        const auto recordingStart = std::chrono::steady_clock::now();
        std::vector<double> coinTimes;  // seconds into the recording of each coin pick-up
        int32_t coinsSeen = 0;
        double rideStart = -1;  // seconds into the recording when the controls were taken

        std::shared_ptr<qx::Level> level = FindLevel(qx::GameManager::settings(), o.level);
        std::string vehicleId = o.vehicle;
        if (!level) {
            status = Usage("unknown level \"" + o.level + "\"");
        } else {
            qe::Component* vehicle = nullptr;
            if (vehicleId.empty()) {
                vehicle = qx::GameManagerImpl::FindVehicle(qx::GameManager::settings()->freeVehicle.get());
            } else {
                auto descriptor = qx::VehicleDescriptor::Load(vehicleId);
                vehicle = descriptor ? qx::GameManagerImpl::FindVehicle(descriptor->vehicleTemplate.get()) : nullptr;
            }
            auto* identity = dynamic_cast<const qx::VehicleIdentity*>(vehicle);
            if (!identity) {
                status = vehicleId.empty() ? (std::fprintf(stderr, "quarrix-tool run: no free vehicle\n"), kExitFailure)
                                           : Usage("unknown vehicle \"" + vehicleId + "\"");
            } else {
                vehicleId = identity->vehicleIdentifier();
                // As the start screen does: pick the level and vehicle, equip the run's upgrades, start.
                qx::GameManager::SelectLevel(level);
                qx::GameManager::SelectVehicle(vehicle);
                if (endpoints->configured()) {
                    // As the intro does: the server client, the privacy state and
                    // the start request, each wait with the intro's time-outs.
                    // Frames advance the run's clock while the sockets are
                    // waited on, so a silent server costs its time-outs in real time.
                    const qx::Intro intro;
                    qe::GameObject::Create("ServerManager")->AddComponent<qx::ServerManager>();
                    auto wait = [&](auto done, double seconds) {
                        for (double waited = 0; waited < seconds && !done() && !stopSignal; waited += kFrame) {
                            engine.GetSubsystem<qe::HttpSystem>().Poll(static_cast<int>(kFrame * 1000));
                            clock += kFrame;
                            engine.Frame(kFrame, kFrame);
                        }
                    };
                    qx::ServerManager::LoadPrivacy();
                    wait([] { return qx::ServerManager::Privacy().has_value(); }, intro.privacyTimeout);
                    qx::ServerManager::SendStart(qx::GameManager::HandleUrl());
                    wait([] { return qx::ServerManager::Initialized(); }, intro.serverTimeout);
                    if (auto* client = qx::ServerManager::instance(); client && qx::ServerManager::Initialized()) {
                        // As the menu's level summary does before a ride: the level's
                        // board in the player's scope, and the ghost it offers fetched.
                        std::string scope = qe::PlayerPrefs::GetString(qx::PlayerPrefsKeys::LeaderboardScope,
                                                                       qx::PlayerPrefsKeys::DefaultLeaderboardScope);
                        client->GetLeaderboard(level->identifier, scope, qe::Guid());
                        auto& http = engine.GetSubsystem<qe::HttpSystem>();
                        wait([&http] { return qx::ServerManager::RequestsInFlight() == 0 && http.inFlight() == 0; },
                             intro.serverTimeout);
                    }
                }
                // After the start request: the server's state sets the upgrade levels it knows.
                if (upgraded)
                    for (int i = 0; i < 4; ++i)
                        qx::GameManager::SetUpgradeLevel(vehicleId, i, upgrades[static_cast<size_t>(i)], false);
                qe::SceneManager::LoadScene(qx::GameManager::StartGame());
                status = -1;
            }
        }

        if (status == -1) {
            status = kExitOk;
            qx::Autopilot autopilot;
            qx::LevelManager* manager = nullptr;
            double started = -1;    // game time when the HUD took the controls
            double stillSince = -1; // game time since an out-of-fuel vehicle stands still
            bool pictured = false;  // the --screenshot-at picture is taken
            bool over = false;
            const long frameLimit = static_cast<long>((o.seconds + 60) / kFrame);
            for (long frame = 0; frame < frameLimit && !over && !stopSignal; ++frame) {
                if (started < 0 && frame > 600) break;  // ten seconds without a HUD: the level is broken
                if (!manager) manager = qe::FindObjectOfType<qx::LevelManager>();
                if (manager && manager->ui && started < 0) {
                    started = qe::Time::time();
                    rideStart = std::chrono::duration<double>(std::chrono::steady_clock::now() - recordingStart).count();
                    if (o.autopilot) autopilot.ReadGround();
                }
                if (started >= 0) {
                    double t = qe::Time::time() - started;
                    qx::UIScript& ui = *manager->ui;
                    bool giveUp = t >= o.seconds;
                    if (o.autopilot) {
                        auto c = autopilot.Drive(*manager);
                        ui.go = c.go;
                        ui.stop = c.stop;
                        ui.tiltForwards = c.tiltForwards;
                        ui.tiltBackwards = c.tiltBackwards;
                    } else {
                        ui.go = ui.stop = ui.tiltForwards = ui.tiltBackwards = false;
                        for (const Press& p : script) {
                            bool held = t >= p.start && t < p.end;
                            switch (p.control) {
                                case Press::Go: ui.go = ui.go || held; break;
                                case Press::Stop: ui.stop = ui.stop || held; break;
                                case Press::TiltForwards: ui.tiltForwards = ui.tiltForwards || held; break;
                                case Press::TiltBackwards: ui.tiltBackwards = ui.tiltBackwards || held; break;
                                case Press::GiveUp: giveUp = giveUp || t >= p.start; break;
                            }
                        }
                    }
                    // A vehicle out of fuel that has rolled to a stop ends the ride.
                    qx::CarScript* car = manager->carScript.get();
                    qe::GameObject* chassis = car ? car->chassis.get() : nullptr;
                    auto* body = chassis ? chassis->GetComponent<qe::Rigidbody2D>() : nullptr;
                    if (car && car->outOfFuel() && !manager->stopped() && body &&
                        glm::length(body->velocity()) < 0.05f) {
                        if (stillSince < 0) stillSince = t;
                        if (t - stillSince >= 3) giveUp = true;
                    } else {
                        stillSince = -1;
                    }
                    if (o.screenshotAt >= 0 && !o.screenshot.empty() && t >= o.screenshotAt && !pictured) {
                        render.CaptureNextFrame();
                        pictured = true;
                    }
                    if (giveUp && manager->playing) manager->GiveUp();
                    if (!manager->playing) over = true;
                }
                // The last frame, also when the ride ended before the --screenshot-at time.
                if (over && !o.screenshot.empty() && (o.screenshotAt < 0 || !pictured)) render.CaptureNextFrame();
                clock += kFrame;
                engine.Frame(kFrame, kFrame);
                // Stamped with the clock the recording follows: a frame that ran
                // late is heard late.
                if (manager && manager->coins > coinsSeen) {
                    coinsSeen = manager->coins;
                    coinTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - recordingStart).count());
                }
                // The recording mixes in real time: frame n is heard n frames after the device opened.
                if (!o.audioOut.empty())
                    std::this_thread::sleep_until(recordingStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                       std::chrono::duration<double>(clock)));
            }
            if (stopSignal) {
                status = kExitFailure;
            } else if (!manager || !over) {
                std::fprintf(stderr, "quarrix-tool run: the level \"%s\" never started its ride\n", o.level.c_str());
                status = kExitFailure;
            } else {
                qx::CarScript* car = manager->carScript.get();
                const bool finished = manager->finished;
                std::string cause = finished                      ? "finish"
                                    : (car && car->driverDown)     ? "crash"
                                    : (car && car->outOfFuel())    ? "fuel"
                                                                   : "user";
                bool star1, star2, star3;
                if (level->last) {
                    star1 = level->checkpoint1 > 0 && manager->meters >= static_cast<float>(level->checkpoint1);
                    star2 = level->checkpoint2 > 0 && manager->meters >= static_cast<float>(level->checkpoint2);
                    star3 = finished;
                } else {
                    star1 = finished;
                    star2 = finished && manager->racingTime <= static_cast<float>(level->targetTime);
                    star3 = manager->coins >= manager->targetCoinValue;
                }
                nlohmann::json out = {
                    {"level", level->identifier},
                    {"vehicle", vehicleId},
                    {"cause", cause},
                    {"distance", static_cast<int32_t>(manager->meters)},
                    {"time", std::round(static_cast<double>(manager->racingTime) * 100) / 100},
                    {"coins", manager->coins},
                    {"completed", manager->completed},
                    {"finished", finished},
                    {"stars", {star1, star2, star3}},
                    {"progress", manager->length > 0 ? manager->meters / manager->length : 0.0f},
                    {"fuel", car ? car->remainingFuel : 0.0f},
                    {"refueled", manager->refueled},
                    {"coasted", manager->coasted},
                    {"physicsSteps", qe::PhysicsWorld::Get().stepCount()},
                };
                // The ghost raced in this ride: the player's own best or another player's ride.
                if (manager->ghostMetadata)
                    out["ghost"] = {{"ride", manager->ghostMetadata->ride.ToString()},
                                    {"nick", manager->ghostMetadata->nick},
                                    {"personalBest", manager->ghostMetadata->personalBest}};
                else
                    out["ghost"] = nullptr;
                if (auto* client = qx::ServerManager::instance()) {
                    // The ride went to the server as the game sends it; the
                    // end-of-run screen asked for the level's board and the ghost
                    // cache for an offered ghost. Their answers are waited for.
                    auto& http = engine.GetSubsystem<qe::HttpSystem>();
                    for (double waited = 0; waited < kOnlineSettleSeconds && !stopSignal &&
                                            (qx::ServerManager::RequestsInFlight() > 0 || http.inFlight() > 0);
                         waited += kFrame) {
                        http.Poll(static_cast<int>(kFrame * 1000));
                        clock += kFrame;
                        engine.Frame(kFrame, kFrame);
                    }
                    std::string scope = qe::PlayerPrefs::GetString(qx::PlayerPrefsKeys::LeaderboardScope,
                                                                   qx::PlayerPrefsKeys::DefaultLeaderboardScope);
                    nlohmann::json online = {{"initialized", qx::ServerManager::Initialized()},
                                             {"rideSent", client->ridesAnswered > 0},
                                             {"ghostUploaded", client->ghostsUploaded > 0},
                                             {"settled", qx::ServerManager::RequestsInFlight() == 0}};
                    auto board = client->leaderboards.find(level->identifier + "-" + scope);
                    if (board != client->leaderboards.end()) {
                        nlohmann::json rows = nlohmann::json::array();
                        if (board->second->rows)
                            for (const auto& row : *board->second->rows)
                                rows.push_back({{"rank", row.rank},
                                                {"nick", row.nick},
                                                {"distance", row.distance},
                                                {"time", row.time},
                                                {"highlighted", row.highlighted}});
                        online["leaderboard"] = {{"scope", scope},
                                                 {"status", StatusName(board->second->status)},
                                                 {"rows", rows},
                                                 {"ghost", board->second->ghost.IsEmpty()
                                                               ? nlohmann::json()
                                                               : nlohmann::json(board->second->ghost.ToString())}};
                    } else {
                        online["leaderboard"] = nullptr;
                    }
                    out["online"] = online;
                }
                if (!o.audioOut.empty()) out["audio"] = {{"file", o.audioOut}, {"rideStart", rideStart}, {"coinTimes", coinTimes}};
                if (!o.ghostOut.empty()) {
                    auto* recorder = manager->ghostRecorder.get();
                    if (!recorder || !recorder->file || !recorder->file->Save(o.ghostOut)) {
                        std::fprintf(stderr, "quarrix-tool run: cannot write the ghost to %s\n", o.ghostOut.c_str());
                        status = kExitFailure;
                    }
                }
                if (!o.screenshot.empty()) {
                    if (render.lastFrame().empty()) {
                        std::fprintf(stderr, "quarrix-tool run: no frame was drawn; %s not written\n",
                                     o.screenshot.c_str());
                        status = kExitFailure;
                    } else if (!render.lastFrame().SavePng(o.screenshot)) {
                        std::fprintf(stderr, "quarrix-tool run: cannot write %s\n", o.screenshot.c_str());
                        status = kExitFailure;
                    }
                }
                std::printf("%s\n", out.dump().c_str());
                std::fflush(stdout);
                // A ride that counted but could not be stored is a failed run.
                progressLost = qx::GameManager::m().lastSaveFailed();
            }
        }
    }
    const bool prefsLost = !qe::PlayerPrefs::Save();
    if (status == kExitOk && (progressLost || prefsLost)) {
        std::fprintf(stderr, "quarrix-tool run: the %s could not be saved in %s\n",
                     progressLost ? "progress" : "preferences", qe::Application::persistentDataPath().c_str());
        status = kExitFailure;
    }
    qe::Application::SetPlaying(false);
    qe::Time::SetRealClock(nullptr);
    qe::AudioSystem::SetSilent(false);
    return status;
}

// Runs with SIGINT and SIGTERM caught, so the scratch folder is removed
// before the signal ends the process.
int RunCleanly(const RunOptions& o, bool rootDataDir, bool rootCacheDir) {
    struct sigaction action{}, oldInt{}, oldTerm{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &oldInt);
    ::sigaction(SIGTERM, &action, &oldTerm);
    int status = Run(o, rootDataDir, rootCacheDir);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    if (int signal = stopSignal) {
        std::fflush(nullptr);
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    return status;
}

qx::tool::ToolCommandRegistrar reg("run", [](CLI::App& app, qx::tool::ToolContext& ctx) {
    static RunOptions options;
    CLI::App* root = &app;
    auto* run = app.add_subcommand("run", "Play a level headless and print the ride as JSON");
    run->add_option("--level", options.level, "Identifier of the level")->required();
    run->add_option("--vehicle", options.vehicle, "Identifier of the vehicle (default: the free vehicle)");
    run->add_option("--upgrades", options.upgrades, "Upgrade levels a,b,c,d (1-11) for this run");
    auto* input = run->add_option("--input", options.input,
                                  "Timed controls: control@start-end,... (go, stop, tiltForwards, tiltBackwards) "
                                  "and giveup@t, in seconds of game time");
    auto* autopilot = run->add_flag("--autopilot", options.autopilot, "Drive with the autopilot");
    input->excludes(autopilot);
    run->add_option("--seconds", options.seconds, "Give the ride up after this much game time (default 600)")
        ->check(qx::app::ArgumentChecks::Number(0, kMaxSeconds, false, true));
    run->add_option("--seed", options.seed, "Seed of the random generator")->each([](const std::string&) {
        options.seeded = true;
    });
    run->add_option("--ghost-out", options.ghostOut, "Write the ride's ghost to this file");
    run->add_option("--screenshot", options.screenshot, "Save the last frame as a PNG picture");
    run->add_option("--screenshot-at", options.screenshotAt,
                    "Take the picture at this game time (seconds) instead of at the end")
        ->check(qx::app::ArgumentChecks::Number(0, kMaxSeconds));
    run->add_flag("--audio", options.audio, "Open the sound device and mix the ride's sound (default: silent)");
    run->add_option("--audio-out", options.audioOut,
                    "Record the ride's sound to this WAV file (runs in real time; the result lists coin pick-up times)");
    run->add_option("--data-dir", options.dataDir, "Folder for saved progress (default: a throw-away folder)")
        ->check(qx::app::ArgumentChecks::Folder());
    run->add_option("--cache-dir", options.cacheDir, "Folder for cached files (default: a throw-away folder)")
        ->check(qx::app::ArgumentChecks::Folder());
    run->add_option("--server", options.server,
                    "Game server API base address, e.g. http://127.0.0.1:8765/api/simple (default: $QX_SERVER; "
                    "none: offline)");
    run->add_option("--results", options.results,
                    "Game server results base address (default: $QX_RESULTS, else the server's host)");
    run->add_option("--leaderboard-scope", options.leaderboardScope,
                    "Leaderboard scope to store as the player's choice: friends, country or global")
        ->check(CLI::IsMember({"friends", "country", "global"}));
    run->callback([&ctx, root] {
        bool rootData = root->get_option("--data-dir")->count() > 0;
        bool rootCache = root->get_option("--cache-dir")->count() > 0;
        ctx.run = [rootData, rootCache] { return RunCleanly(options, rootData, rootCache); };
    });
});
}  // namespace
