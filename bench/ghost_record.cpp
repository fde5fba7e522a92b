// Per-step cost of recording and playing a ghost, the allocations made per
// step once the first record is written, and the record bytes of a 60-second
// run at the default 0.02 s physics step.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ghosts/GhostPosition.h"
#include "game/ghosts/GhostVehiclePlayer.h"
#include "game/ghosts/GhostVehicleRecorder.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counting replacements of the global allocation functions. Kept out of line
// so the compiler sees them as the allocation functions they replace.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr int kStepsPerRun = 3000;  // 60 s at 50 steps per second

// A drive over rolling hills at about 12 units per second with the chassis
// pitching along, in world units and degrees as the chassis transform gives them.
struct Drive {
    double x, y, r;
};
Drive Pose(int step) {
    double t = step * 0.02;
    double x = 3.0 + 12.0 * t + 0.5 * std::sin(t * 0.7);
    double y = 1.0 + 2.5 * std::sin(x * 0.08) + 0.6 * std::sin(x * 0.31);
    double r = 14.0 * std::cos(x * 0.08) + 4.0 * std::sin(t * 3.1);
    return {x, y, r < 0 ? r + 360.0 : r};
}

std::vector<qx::GhostPosition> DrivePoses() {
    std::vector<qx::GhostPosition> poses;
    for (int i = 0; i <= kStepsPerRun; ++i) {
        Drive d = Pose(i);
        poses.push_back(qx::GhostPosition::FromPose(d.x, d.y, d.r));
    }
    return poses;
}

// Recording: one pose taken from the chassis and one recorder step per physics step.
void BM_RecordStep(benchmark::State& state) {
    std::vector<Drive> drive;
    for (int i = 0; i <= kStepsPerRun; ++i) drive.push_back(Pose(i));
    qx::GhostVehicleRecorder recorder;
    recorder.vehicleIdentifier = "kart";
    long steadyAllocations = 0, steadySteps = 0;
    size_t recordBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        recorder.file = std::make_shared<qx::GhostFile>();
        recorder.frame = 0;
        state.ResumeTiming();
        recorder.BeginRecording(qx::GhostPosition::FromPose(drive[0].x, drive[0].y, drive[0].r));
        long mark = -1;
        int markStep = 0;
        for (int i = 1; i <= kStepsPerRun; ++i) {
            const Drive& d = drive[static_cast<size_t>(i)];
            recorder.frame += 1;
            recorder.Record(recorder.frame, qx::GhostPosition::FromPose(d.x, d.y, d.r));
            if (mark < 0 && recorder.file->recordBytes() > 0) {
                mark = allocations.load();
                markStep = i;
            }
        }
        steadyAllocations += allocations.load() - mark;
        steadySteps += kStepsPerRun - markStep;
        recordBytes = recorder.file->recordBytes();
        benchmark::DoNotOptimize(recorder.savedPosition);
    }
    state.counters["time_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStepsPerRun,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step_after_first_record"] =
        static_cast<double>(steadyAllocations) / static_cast<double>(steadySteps);
    state.counters["record_bytes_60s"] = static_cast<double>(recordBytes);
}
BENCHMARK(BM_RecordStep)->Unit(benchmark::kMicrosecond);

// Playback of the same drive, one player step per physics step.
void BM_PlayStep(benchmark::State& state) {
    qx::GhostVehicleRecorder recorder;
    recorder.vehicleIdentifier = "kart";
    auto poses = DrivePoses();
    recorder.BeginRecording(poses[0]);
    for (int i = 1; i <= kStepsPerRun; ++i) recorder.Record(i, poses[static_cast<size_t>(i)]);
    qx::GhostVehiclePlayer player;
    long allocated = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        player.file = std::make_shared<qx::GhostFile>(*recorder.file);
        player.BeginPlayback();
        long before = allocations.load();
        state.ResumeTiming();
        for (int64_t step = 1; player.Play(step); ++step) ++steps;
        allocated += allocations.load() - before;
        benchmark::DoNotOptimize(player.restoredPosition);
    }
    state.counters["time_per_step"] = benchmark::Counter(static_cast<double>(steps),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] = static_cast<double>(allocated) / static_cast<double>(steps ? steps : 1);
}
BENCHMARK(BM_PlayStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
