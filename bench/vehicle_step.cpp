// One physics step of the wheeled vehicle with its ragdoll driver driving
// over 2 km of hilly ground with 2000 outline points (a whole engine frame
// with one fixed step: the vehicle's scripts, the physics step and the
// contact callbacks).
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/platform/ContentStore.h"
#include "game/vehicles/RustyScript.h"

namespace {

qx::RustyScript* Spawn() {
    qe::GameObject* copy = qe::Instantiate(qe::ContentStore::LoadPrefab("Prefabs/Vehicles/rusty"),
                                           glm::vec3(0.0f, 0.2f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* car = copy->GetComponent<qx::RustyScript>();
    car->SetUpgradeLevels(6, 6, 6, 6);
    car->go = true;
    return car;
}

void BM_WheeledVehicleStep(benchmark::State& state) {
    qe::Engine engine;
    auto* ground = qe::GameObject::Create("Ground");
    ground->SetLayer(10);
    std::vector<glm::vec2> outline;
    for (int i = 0; i < 2000; ++i) {
        const float x = -20.0f + i * 1.0f;
        const float y = x < 5.0f ? 0.0f : 2.5f * std::sin(x * 0.05f) + 0.6f * std::sin(x * 0.31f) - 0.6f * std::sin(5.0f * 0.31f) - 2.5f * std::sin(0.25f);
        outline.emplace_back(x, y);
    }
    auto* edge = ground->AddComponent<qe::EdgeCollider2D>();
    edge->SetPoints(outline);
    edge->SetSharedMaterial(std::make_shared<qe::PhysicsMaterial2D>(1.0f, 0.0f));  // grass
    qx::RustyScript* car = Spawn();
    engine.Frame(0.02f);
    int crashes = 0, laps = 0;
    for (auto _ : state) {
        engine.Frame(0.02f);
        // Back to the start before the ground runs out (or after a crash).
        const float x = car->chassis->transform()->position().x;
        if (x > 1900.0f || car->driverDown || x < -15.0f) {
            state.PauseTiming();
            (x > 1900.0f ? laps : crashes)++;
            qe::DestroyImmediate(car->gameObject());
            car = Spawn();
            engine.Frame(0.02f);
            state.ResumeTiming();
        }
    }
    state.counters["laps"] = laps;
    state.counters["crashes"] = crashes;
}
BENCHMARK(BM_WheeledVehicleStep)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
