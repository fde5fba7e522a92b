// `quarrix-tool level check`: builds each level's scene, reports what is
// wrong with it (errors while building, no finish, checkpoints out of order,
// coins that cannot be placed) and whether the autopilot finishes it with a
// fully upgraded vehicle.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tool/ToolCommand.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/Level.h"
#include "game/run/LevelLoader.h"
#include "game/run/LevelManager.h"

namespace {
namespace fs = std::filesystem;
using qx::tool::kExitFailure;
using qx::tool::kExitOk;
using qx::tool::kExitUsage;

// An empty level list stands for all levels of the game, and an empty folder for one inside the
// throw-away folder.
struct CheckOptions {
    std::vector<std::string> levels;
    std::string dataDir;
    std::string cacheDir;
};

// Quotes text as one shell word. Inside single quotes only the quote itself is special, so each
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Builds the level's scene with the free vehicle, lets its HUD load, and
// lists what is wrong with it; `built` tells whether it has a run controller.
std::vector<std::string> CheckScene(const std::shared_ptr<qx::Level>& level, bool* built) {
    *built = false;
    std::vector<std::string> problems;
    // This return leaves built false, so Check does not try an autopilot run on a level that has
    // no map.
    if (!qx::LevelLoader::Exists(level->name())) {
        problems.push_back("no map for the scene \"" + level->name() + "\"");
        return problems;
    }
    // The engine's real-time clock reads this local by reference, so it must outlive the engine
    // and be unhooked before the function returns.
    double clock = 0;
    qe::Time::SetRealClock([&clock] { return clock; });
    // Made before the engine and read after the engine is gone, so messages from loading, running
    // and tearing down the scene are all collected.
    qe::LogCapture log;
    {
        qe::Engine engine;
        engine.GetSubsystem<qe::RenderSystem>();
        auto settings = qx::GameManager::settings();
        qx::GameManager::SelectLevel(level);
        qx::GameManager::SelectVehicle(qx::GameManagerImpl::FindVehicle(settings->freeVehicle.get()));
        qe::SceneManager::LoadScene(qx::GameManager::StartGame());
        qx::LevelManager* manager = nullptr;
        // All 120 frames run, two seconds of game time, even once the run controller is found, so
        // that errors from objects that load later still reach the log. The clock moves by the
        // same 1/60 s as each frame.
        for (int frame = 0; frame < 120; ++frame) {
            clock += 1.0 / 60;
            engine.Frame(1.0f / 60, 1.0f / 60);
            if (!manager) manager = qe::FindObjectOfType<qx::LevelManager>();
        }
        *built = manager != nullptr;
        if (!manager) {
            problems.push_back("the scene has no run controller");
        } else {
            if (manager->length <= 0) problems.push_back("the finish is not ahead of the start");
            const int32_t c1 = manager->checkpoint1Distance, c2 = manager->checkpoint2Distance;
            // The length is cut to whole metres to compare with the checkpoints: with a finish at
            // 499.9 m, a second checkpoint at 499 m is reported as out of order.
            const int32_t length = static_cast<int32_t>(manager->length);
            // The distances are compared only when both checkpoints exist. When both are missing,
            // the one message names the first.
            if (!manager->checkpoint1 || !manager->checkpoint2)
                problems.push_back(std::string("no ") + (manager->checkpoint1 ? "second" : "first") + " checkpoint");
            else if (c1 <= 0 || c1 >= c2 || (length > 0 && c2 >= length))
                problems.push_back("checkpoints out of order: first at " + std::to_string(c1) + " m, second at " +
                                   std::to_string(c2) + " m, finish at " + std::to_string(length) + " m");
        }
    }
    qe::Time::SetRealClock(nullptr);
    // Errors count as problems, and so does a message about something that could not be spawned,
    // whatever its level.
    for (const auto& entry : log.entries())
        if (entry.level == qe::LogLevel::Error || entry.message.find("Unable to spawn") != std::string::npos)
            problems.push_back(entry.message);
    return problems;
}

// Drives the level with the autopilot at upgrade level 11 in a child run of
// this tool; the ride's JSON, or null when the run failed.
nlohmann::json AutopilotRun(const std::string& id, const CheckOptions& o) {
    // The link /proc/self/exe names the running program, so the child is this same tool wherever
    // it is installed. The path and the level identifier go through a shell and must be quoted.
    std::string cmd = Quote(fs::read_symlink("/proc/self/exe").string()) + " run --level " + Quote(id) +
                      " --autopilot --upgrades 11,11,11,11";
    // Named folders are passed on, so the ride uses the same saved progress as the scene checks.
    // Without them the run command makes a throw-away folder of its own.
    if (!o.dataDir.empty()) cmd += " --data-dir " + Quote(o.dataDir);
    if (!o.cacheDir.empty()) cmd += " --cache-dir " + Quote(o.cacheDir);
    cmd += " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        int raw = ::pclose(pipe);
        // pclose returns a wait status, not an exit code. A child ended by a signal counts as
        // failed, just like one with a nonzero exit code.
        if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return nullptr;
    }
    // Parsing does not throw here: bad or empty text gives a value that is not an object, and so
    // null. Empty text is also what is left when popen fails.
    auto ride = nlohmann::json::parse(out, nullptr, false);
    return ride.is_object() ? ride : nullptr;
}

// Takes the options by value because the folder paths are made absolute in place. The scene checks
// run in this process, one level after another, and each autopilot ride in a child process.
int Check(CheckOptions o) {
    if (!o.dataDir.empty()) o.dataDir = fs::absolute(o.dataDir).string();
    if (!o.cacheDir.empty()) o.cacheDir = fs::absolute(o.cacheDir).string();
    // The scene checks save nothing worth keeping: they use a throw-away folder.
    std::string pattern = (fs::temp_directory_path() / "quarrix-check-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so afterwards pattern holds the path
    // of the new folder.
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "quarrix-tool level check: cannot make a temporary folder\n");
        return kExitFailure;
    }
    fs::path scratch = pattern;
    // Each folder is chosen on its own: with only --data-dir given, the cache still goes to the
    // throw-away folder.
    qe::Application::SetPersistentDataPath(o.dataDir.empty() ? scratch / "data" : fs::path(o.dataDir));
    qe::Application::SetTemporaryCachePath(o.cacheDir.empty() ? scratch / "cache" : fs::path(o.cacheDir));
    std::error_code ec;
    fs::create_directories(qe::Application::persistentDataPath(), ec);
    fs::create_directories(qe::Application::temporaryCachePath(), ec);
    // Must follow the choice of folders, so that the preferences are read from the one just set.
    qe::PlayerPrefs::Reload();
    qe::Application::SetPlaying(true);

    std::shared_ptr<qx::GameSettings> settings;
    std::vector<std::string> settingsProblems;
    {
        // A level the settings list but that cannot be loaded is left out of
        // the game: a problem of the settings.
        qe::LogCapture log;
        settings = qe::ContentStore::Load<qx::GameSettings>("GameSettings");
        for (const auto& entry : log.entries())
            if (entry.level == qe::LogLevel::Error) settingsProblems.push_back(entry.message);
    }
    if (!settings) {
        std::fprintf(stderr, "quarrix-tool level check: the game settings cannot be loaded\n");
        return kExitFailure;
    }
    std::vector<std::shared_ptr<qx::Level>> levels;
    int status = kExitOk;
    if (o.levels.empty()) {
        for (auto& level : settings->levels)
            if (level) levels.push_back(level);
    } else {
        for (const std::string& id : o.levels) {
            std::shared_ptr<qx::Level> found;
            for (auto& level : settings->levels)
                if (level && level->identifier == id) found = level;
            if (!found) {
                // One unknown identifier stops the whole command before any level is checked,
                // since the checks below run only while the status is still good.
                std::fprintf(stderr, "quarrix-tool level check: unknown level \"%s\"\n", id.c_str());
                status = kExitUsage;
                break;
            }
            levels.push_back(found);
        }
    }
    if (status == kExitOk && levels.empty()) {
        std::fprintf(stderr, "quarrix-tool level check: no levels to check\n");
        status = kExitFailure;
    }
    if (status == kExitOk) {
        int bad = 0;
        for (auto& level : levels) {
            bool built = false;
            std::vector<std::string> problems = CheckScene(level, &built);
            std::string verdict;
            // The ride needs a scene with a run controller. Other scene problems do not prevent
            // it, so a level can have its checkpoints out of order and still get a finishing time.
            if (built) {
                nlohmann::json ride = AutopilotRun(level->identifier, o);
                if (ride.is_null()) {
                    problems.push_back("the autopilot run failed");
                } else if (!ride.value("finished", false)) {
                    problems.push_back("the autopilot does not finish at upgrade level 11: " +
                                       ride.value("cause", std::string("?")) + " at " +
                                       std::to_string(ride.value("distance", 0)) + " m");
                } else {
                    char text[64];
                    std::snprintf(text, sizeof text, "the autopilot finishes in %.2f s", ride.value("time", 0.0));
                    verdict = text;
                }
            }
            // With no problems there is a verdict to print: a scene that was not built has added a
            // problem, and a built one has gained either a verdict or a problem from the ride.
            if (problems.empty()) {
                std::printf("%s: ok, %s\n", level->identifier.c_str(), verdict.c_str());
            } else {
                // Counts levels, not problems: a level with three problems adds one.
                ++bad;
                for (const std::string& p : problems) std::printf("%s: %s\n", level->identifier.c_str(), p.c_str());
                if (!verdict.empty()) std::printf("%s: %s\n", level->identifier.c_str(), verdict.c_str());
            }
        }
        // Problems of the settings are reported whichever levels were named, and they fail the
        // command even when each checked level is fine.
        for (const std::string& p : settingsProblems) std::printf("GameSettings: %s\n", p.c_str());
        std::printf("%zu levels checked, %d with problems\n", levels.size(), bad);
        if (!settingsProblems.empty()) std::printf("the game settings have problems\n");
        std::fflush(stdout);
        if (bad || !settingsProblems.empty()) status = kExitFailure;
    }
    qe::Application::SetPlaying(false);
    // Only the throw-away folder is removed; folders named on the command line are kept.
    fs::remove_all(scratch, ec);
    return status;
}

// The parse callback only stores the command in ctx.run. The static options are still there when
// it is called, and Check gets a copy of them.
qx::tool::ToolCommandRegistrar reg("level", [](CLI::App& app, qx::tool::ToolContext& ctx) {
    static CheckOptions options;
    auto* level = app.add_subcommand("level", "Check levels");
    level->require_subcommand(1);
    auto* check = level->add_subcommand(
        "check", "Build each level (all of the game's levels, or the named ones), report its problems and whether the "
                 "autopilot finishes it at upgrade level 11; exit 1 on a problem");
    check->add_option("ID", options.levels, "Level identifiers");
    check->add_option("--data-dir", options.dataDir, "Folder for saved progress (default: a throw-away folder)");
    check->add_option("--cache-dir", options.cacheDir, "Folder for cached files (default: a throw-away folder)");
    check->callback([&ctx] { ctx.run = [] { return Check(options); }; });
});
}  // namespace
