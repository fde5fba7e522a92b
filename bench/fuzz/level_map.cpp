// Fuzzes the level map reader and the whole build of a level from its map:
// read, check, build the scene headless and run it for a few frames. A map
// the reader or the checks refuse must leave nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/level/LevelMap.h"
#include "game/run/LevelLoader.h"
#include "game/run/LevelManager.h"

namespace {

std::string g_text;
bool g_loaded = false;

void BuildFromInput(qe::Scene& scene) {
    std::string error;
    g_loaded = qx::LevelLoader::Load(scene, "fuzz", g_text, &error);
    if (!g_loaded && (error.rfind("fuzz: ", 0) != 0 || !scene.GetRootGameObjects().empty())) std::abort();
}

void BuildEmpty(qe::Scene&) {}

qe::Engine& TheEngine() {
    static double clock = 0;
    static qe::Engine* engine = [] {
        qe::Log::SetStderrEnabled(false);
        qe::Time::SetRealClock([] { return clock += 1.0 / 60; });
        qe::Application::SetPlaying(true);
        qe::SceneManager::Register("fuzz_level", BuildFromInput);
        qe::SceneManager::Register("fuzz_empty", BuildEmpty);
        return new qe::Engine();
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qe::Engine& engine = TheEngine();
    g_text.assign(reinterpret_cast<const char*>(data), size);

    // The reader alone: refused with the map's name, or read within its bounds.
    std::string error;
    auto map = qx::LevelMap::Parse(g_text, "fuzz", &error);
    if (!map && error.rfind("fuzz: ", 0) != 0) std::abort();
    if (map && map->objects.size() > qx::LevelMap::MaxObjects) std::abort();

    // The whole build, and a few frames of the level.
    qe::SceneManager::LoadScene("fuzz_level");
    for (int frame = 0; frame < 8; ++frame) engine.Frame(1.0f / 60, 1.0f / 60);
    if (g_loaded != static_cast<bool>(qe::FindObjectOfType<qx::LevelManager>())) std::abort();
    qe::SceneManager::LoadScene("fuzz_empty");
    for (int frame = 0; frame < 3; ++frame) engine.Frame(1.0f / 60, 1.0f / 60);
    return 0;
}
