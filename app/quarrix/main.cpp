// quarrix: the game.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <CLI/CLI.hpp>

#include "app/ArgumentChecks.h"
#include "app/quarrix/FrameBenchmark.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/AdvertService.h"
#include "engine/platform/LaunchOptions.h"
#include "game/monetization/HouseAdvertService.h"
#include "game/online/ServerEndpoints.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"

// Parses and checks the options, sets up the process-wide state, then builds the engine, loads the
// first scene and runs the loop. The exit code is 2 when the options or the set-up are refused and
// 1 when the picture can't be saved after an otherwise good run; in other cases it comes from the
// loop or the benchmark.
int main(int argc, char** argv) {
    qe::LaunchOptions& o = qe::LaunchOptions::current();
    std::string dataDir, cacheDir;
    uint64_t seed = 0;

    using qx::app::ArgumentChecks;
    CLI::App app{"Quarrix: a physics driving game"};
    app.set_version_flag("--version", qe::Application::version());
    app.add_flag("--headless", o.headless, "Run without a window (offscreen rendering)");
    app.add_flag("--no-render", o.noRender, "Run without any rendering");
    app.add_option("--frames", o.frames, "Quit after this many frames")->check(ArgumentChecks::Number(0, 1e9, true));
    app.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG picture");
    app.add_option("--scene", o.startScene, "Start in this scene");
    app.add_option("--url", o.url, "Launch link to handle at start");
    app.add_option("--safe-area", o.safeArea, "Simulated safe area x,y,w,h in pixels")
        ->check(CLI::Validator(
            [](std::string& text) {
                float area[4];
                std::string error;
                // Parsed here only to refuse bad text early with its reason; the numbers are
                // dropped and the option keeps the text.
                return qe::LaunchOptions::ParseSafeArea(text, area, &error) ? std::string() : "\"" + text + "\": " + error;
            },
            "x,y,w,h"));
    app.add_flag("--no-ads", o.noAds, "Report adverts as unsupported");
    app.add_flag("--tv", o.tv, "Behave as on a television device");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    app.add_option("--width", o.width, "Window width")->check(ArgumentChecks::Number(1, 16384, true));
    app.add_option("--height", o.height, "Window height")->check(ArgumentChecks::Number(1, 16384, true));
    app.add_option("--data-dir", dataDir, "Folder for saved progress and preferences")->check(ArgumentChecks::Folder());
    app.add_option("--cache-dir", cacheDir, "Folder for cached files")->check(ArgumentChecks::Folder());
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random generator");
    std::string fps;
    app.add_option("--fps", fps, "Frame-rate cap: N frames a second, or \"unlimited\" (no cap, no vsync)")
        ->check([](const std::string& v) -> std::string {
            if (v == "unlimited") return "";
            try {
                size_t used = 0;
                int n = std::stoi(v, &used);
                // stoi stops at the first character that is no digit, so the used length must
                // match: "60fps" uses 2 of 5 characters and is refused. Text without a number, or
                // one too large for an int, throws and ends at the same message.
                if (used == v.size() && n > 0 && n <= 1000) return "";
            } catch (const std::exception&) {
            }
            return "--fps takes a number of frames a second (1-1000) or \"unlimited\"";
        });
    app.add_option("--benchmark", o.benchmarkFrames,
                   "Time this many frames of the --scene level, uncapped, and print their statistics as JSON")
        ->check(CLI::PositiveNumber);
    std::string server, results;
    app.add_option("--server", server,
                   "Game server API base address, e.g. https://host/api/simple (default: $QX_SERVER; none: offline)");
    app.add_option("--results", results, "Game server results base address (default: $QX_RESULTS, else the server's host)");
    app.add_flag("--benchmark-idle", o.benchmarkIdle, "Benchmark with the vehicle standing instead of driven");
    std::string audioOut;
    app.add_option("--audio-out", audioOut, "Write what is heard to this WAV file instead of the sound card");
    // Help and version requests are thrown as kinds of ParseError, so they must be caught first;
    // otherwise --help would end as an error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "quarrix: %s\n", e.what());
        return 2;
    }
    // Tests whether the option was given, not its value, so --seed 0 still counts as a seed.
    if (*seedOpt) o.seed = seed;
    std::string endpointError;
    // Takes the raw option texts, empty when not given. A refused address ends the run here,
    // before the engine exists.
    auto endpoints = qx::ServerEndpoints::Resolve(server, results, &endpointError);
    if (!endpoints) {
        std::fprintf(stderr, "quarrix: %s\n", endpointError.c_str());
        return 2;
    }
    qx::ServerEndpoints::SetCurrent(*endpoints);
    // The text has passed the check above, so stoi can't throw here. 0 means no cap; a benchmark
    // gets it by default, but an explicit --fps wins even then.
    if (!fps.empty()) o.fps = fps == "unlimited" ? 0 : std::stoi(fps);
    else if (o.benchmarkFrames > 0) o.fps = 0;
    // Needs several options together, so it can't be a check on a single one and has to wait until
    // parsing is done.
    if (o.benchmarkFrames > 0 && (o.headless || o.noRender)) {
        std::fprintf(stderr, "quarrix: --benchmark times drawn frames in a window; not with --headless or --no-render\n");
        return 2;
    }
    // Made absolute now, so a relative folder is taken from the directory the game was started in,
    // even if the working directory changes later.
    if (!dataDir.empty()) qe::Application::SetPersistentDataPath(std::filesystem::absolute(dataDir));
    if (!cacheDir.empty()) qe::Application::SetTemporaryCachePath(std::filesystem::absolute(cacheDir));
    // Seeded before the engine and the first scene are made, so that random numbers drawn while
    // they start already follow the seed.
    if (o.seed) qe::Random::Seed(*o.seed);
    // The desktop advert provider shows the game's own house adverts.
    if (!o.noAds) qe::AdvertService::SetCurrent(std::make_unique<qx::HouseAdvertService>());

    if (!audioOut.empty()) {
        std::string error;
        if (!qe::AudioSystem::RecordTo(audioOut, &error)) {
            std::fprintf(stderr, "quarrix: --audio-out: %s\n", error.c_str());
            return 2;
        }
    }

    qe::Application::SetPlaying(true);
    // Headless runs draw through SDL's offscreen driver (EGL, no display).
    if (o.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Must come after the driver choice above, since SDL reads that variable when its video part
    // starts. Being declared before the benchmark, the engine is also destroyed after it, and the
    // benchmark holds a reference to a scene object.
    qe::Engine engine;
    if (!audioOut.empty()) engine.GetSubsystem<qe::AudioSystem>();  // the recording starts with the game
    // Made with --no-render too: it then opens no window and touches no GL, but
    // still measures text for the UI and drops the UI's draw lists each frame.
    qe::RenderSystem* render = &engine.GetSubsystem<qe::RenderSystem>();
    if (o.noRender && !o.screenshot.empty()) qe::Log::Warning("--screenshot needs rendering; no picture with --no-render");
    if (!o.noRender) {
        if (!o.screenshot.empty()) {
            // The capture is asked for by frame number, so the last frame has to be known in
            // advance; without --frames there is only the warning.
            if (o.frames > 0) render->CaptureFrame(o.frames);
            else qe::Log::Warning("--screenshot needs --frames; no picture will be saved");
        }
    }

    std::string start = o.startScene;
    // An explicit --scene wins, then "Intro" if it is registered, then the plain "Start". The
    // check below covers all three, so a mistyped name ends with a message instead of reaching
    // LoadScene.
    if (start.empty()) start = qe::SceneManager::Exists("Intro") ? "Intro" : "Start";
    if (!qe::SceneManager::Exists(start)) {
        std::fprintf(stderr, "quarrix: unknown scene \"%s\"\n", start.c_str());
        return 2;
    }
    qe::SceneManager::LoadScene(start);

    qe::MainLoopOptions loop;
    loop.maxFrames = o.frames;
    // Both modes without a window use the fixed step; the audio pacing further down depends on
    // this flag.
    loop.fixedStep = o.headless || o.noRender;
    // The target falls back to the application's own rate when no positive --fps is set, while the
    // cap below gets the option's value unchanged.
    loop.targetFrameRate = o.fps > 0 ? o.fps : qe::Application::targetFrameRate();
    loop.frameRateCap = o.fps;
    std::unique_ptr<FrameBenchmark> benchmark;
    if (o.benchmarkFrames > 0) {
        benchmark = std::make_unique<FrameBenchmark>(start, o.benchmarkFrames, o.benchmarkIdle);
        // Captures by reference, which holds because the benchmark lives in main until after the
        // loop has returned.
        loop.afterFrame = [&] { return benchmark->AfterFrame(); };
    }
    if (!audioOut.empty() && loop.fixedStep) {
        // The recording mixes in real time: fixed-step frames keep pace with it.
        auto next = std::chrono::steady_clock::now();
        // The length of one frame on the steady clock: a target of 50 gives 20 ms, and without a
        // positive target 60 is assumed, about 16.7 ms.
        const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / (loop.targetFrameRate > 0 ? loop.targetFrameRate : 60)));
        // Any earlier hook is taken out before the field is overwritten, so the new one can call
        // it after its wait. An empty hook counts as "go on".
        auto inner = std::move(loop.afterFrame);
        loop.afterFrame = [next, step, inner]() mutable {
            // The deadline moves by a fixed step from the previous deadline, not from the present
            // time. A frame that runs late is followed by a shorter sleep, so small delays don't
            // add up and the recording stays in step.
            next += step;
            std::this_thread::sleep_until(next);
            return inner ? inner() : true;
        };
    }
    int rc = qe::RunMainLoop(engine, loop);
    // A failure of the loop itself takes precedence. Otherwise a benchmark that ended before its
    // report was printed still gives 1.
    if (benchmark && rc == 0) rc = benchmark->status();
    if (!o.screenshot.empty() && !o.noRender) {
        // A missing picture only turns a good result into 1; an earlier error code is kept. The
        // run still goes on to save the preferences.
        if (render->lastFrame().empty()) {
            std::fprintf(stderr, "quarrix: no frame was drawn; %s not written\n", o.screenshot.c_str());
            rc = rc ? rc : 1;
        } else if (!render->lastFrame().SavePng(o.screenshot)) {
            std::fprintf(stderr, "quarrix: cannot write %s\n", o.screenshot.c_str());
            rc = rc ? rc : 1;
        }
    }
    // Preferences not flushed by the game itself are kept when the game ends.
    qe::PlayerPrefs::Save();
    qe::Application::SetPlaying(false);
    return rc;
}
