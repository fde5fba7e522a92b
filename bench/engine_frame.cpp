// Engine overhead of one frame: 1000 objects, each with one behaviour doing
// trivial work in its per-frame and fixed-step callbacks.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {

class Spinner : public qe::Behaviour {
    QE_COMPONENT(Spinner)
    float angle = 0;
    int steps = 0;
    void FixedUpdate() override { ++steps; }
    void Update() override { angle += qe::Time::deltaTime(); }
};

void BM_FrameWith1000Behaviours(benchmark::State& state) {
    qe::Engine engine;
    for (int i = 0; i < 1000; ++i) qe::GameObject::Create("Spinner")->AddComponent<Spinner>();
    engine.Frame(0.02f);
    for (auto _ : state) {
        // One fixed step per frame, as at 50 frames per second.
        engine.Frame(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Behaviours)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
