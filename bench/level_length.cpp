// Per-frame cost of a level against its length: forest01 laid end to end 1,
// 5 and 10 times (one start, one finish at the far end), played headless with
// the test vehicle standing at the start, so the same things are near the
// camera whatever the length.
//
//   bench_level_length [--repeat N] [--frames F]
// prints objects, renderers and wall time per frame for each length (all
// three when no --repeat is given). Wall time is noisy on a shared machine;
// bench/level_length.sh counts instructions per frame with callgrind.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/ContentStore.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Renderer.h"
#include "game/level/LevelMap.h"
#include "game/run/LevelLoader.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// forest01 repeated `times` times along x: every copy continues the ground
// where the previous one ended; the start and checkpoints stay in the first
// copy, the finish moves to the last.
qx::LevelMap Repeated(const qx::LevelMap& base, int times) {
    float lo = 1e30f, hi = -1e30f, yLo = 0, yHi = 0;
    for (const auto& o : base.objects) {
        if (o.type != "Terrain" || o.Bool("ceiling", false)) continue;
        for (const glm::vec2& p : o.points) {
            if (p.x < lo) { lo = p.x; yLo = p.y; }
            if (p.x > hi) { hi = p.x; yHi = p.y; }
        }
    }
    const glm::vec2 period{hi - lo, yHi - yLo};
    qx::LevelMap out = base;
    out.name = base.name + "x" + std::to_string(times);
    out.objects.clear();
    int nextId = 1;
    for (int k = 0; k < times; ++k) {
        const glm::vec2 shift = period * static_cast<float>(k);
        for (const auto& o : base.objects) {
            bool once = o.type == "Start" || o.type == "Checkpoint" || o.type == "CoinSpawner";
            if (once && k > 0) continue;
            if (o.type == "Finish" && k != times - 1) continue;
            qx::LevelMap::Object copy = o;
            copy.id = nextId++;
            copy.position += shift;
            for (glm::vec2& p : copy.points) p += shift;
            out.objects.push_back(std::move(copy));
        }
    }
    return out;
}

struct Figures {
    size_t objects = 0, renderers = 0;
    double microsPerFrame = 0;
};

// The measured frames, named for callgrind's --toggle-collect.
__attribute__((noinline)) void MeasuredFrames(qe::Engine& engine, double& clock, int frames) {
    for (int i = 0; i < frames; ++i) {
        clock += kFrame;
        engine.Frame(kFrame, kFrame);
    }
}

Figures Run(const qx::LevelMap& map, int frames) {
    double clock = 0;
    qe::Time::SetRealClock([&clock] { return clock; });
    Figures f;
    {
        qe::Engine engine;
        qe::SceneManager::Register(map.name, [&map](qe::Scene& scene) { qx::LevelLoader::Build(scene, map); });
        qe::SceneManager::LoadScene(map.name);
        // Loaded, the vehicle placed and settled on the ground.
        for (int i = 0; i < 180; ++i) {
            clock += kFrame;
            engine.Frame(kFrame, kFrame);
        }
        for (auto& s : engine.scenes()) f.objects += s->objects().size();
        f.renderers = qe::Renderer::all().size();
        auto start = std::chrono::steady_clock::now();
        MeasuredFrames(engine, clock, frames);
        auto end = std::chrono::steady_clock::now();
        f.microsPerFrame = std::chrono::duration<double, std::micro>(end - start).count() / frames;
    }
    qe::Time::SetRealClock(nullptr);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> repeats{1, 5, 10};
    int frames = 600;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--repeat")) repeats = {std::atoi(argv[i + 1])};
        else if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
    }
    auto scratch = std::filesystem::temp_directory_path() / ("qx-level-length-" + std::to_string(::getpid()));
    qe::Application::SetPersistentDataPath(scratch / "data");
    qe::Application::SetTemporaryCachePath(scratch / "cache");
    std::filesystem::create_directories(scratch / "data");
    std::filesystem::create_directories(scratch / "cache");
    qe::LaunchOptions::current().headless = true;
    qe::LaunchOptions::current().noRender = true;

    auto text = qe::ContentStore::ReadText("levels/forest01");
    std::string error;
    auto base = text ? qx::LevelMap::Parse(*text, "forest01", &error) : std::nullopt;
    if (!base) {
        std::fprintf(stderr, "bench_level_length: forest01 does not load: %s\n", error.c_str());
        return 1;
    }
    std::printf("%-8s %8s %10s %14s\n", "length", "objects", "renderers", "us/frame(wall)");
    for (int n : repeats) {
        Figures f = Run(Repeated(*base, n), frames);
        std::printf("%-8s %8zu %10zu %14.1f\n", (std::to_string(n) + "x").c_str(), f.objects, f.renderers,
                    f.microsPerFrame);
        std::fflush(stdout);
    }
    std::filesystem::remove_all(scratch);
    return 0;
}
