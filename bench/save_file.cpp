// Writing and reading the progress file of a well-advanced player: 12
// vehicles with upgrades and best scores on 60 levels.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "game/core/PlayerState.h"

namespace {

// Apart from the two guids, the values are constants, so each run saves the same content and
// timings can be compared.
qx::PlayerState AdvancedPlayer() {
    qx::PlayerState s;
    s.guid = qe::Guid::NewGuid();
    s.deviceUuid = qe::Guid::NewGuid();
    s.install = 1500000000;
    s.playerId = 123456;
    s.invite = "ABCD1234";
    s.nick = "A quick driver";
    s.coins = 987654;
    s.gems = 321;
    for (int v = 0; v < 12; ++v) {
        std::string id = "vehicle" + std::to_string(v);
        s.unlockedVehicles.push_back(id);
        s.availableUpgradeLevels[id] = {11, 9, 7, 5};
        s.equippedUpgradeLevels[id] = {10, 9, 7, 1};
    }
    // Eight levels to a world: l = 59 gives "world7level3", so the last world has four levels and
    // the 60 keys all differ.
    for (int l = 0; l < 60; ++l)
        s.bestScores["world" + std::to_string(l / 8) + "level" + std::to_string(l % 8)] =
            qx::PlayerState::Score(0.75f, l % 3 != 0, 500 + l * 17, 61.37f + l, true, l % 2 == 0, false);
    s.coinDoublerValidTimestamp = 1700000000;
    return s;
}

// Picks a name without creating the file. The random suffix keeps runs at the same time from
// sharing a path; the caller removes the file when done.
std::filesystem::path TempFile() {
    return std::filesystem::temp_directory_path() / ("qx-bench-save-" + std::to_string(std::random_device{}()));
}

void BM_SaveFileWriteAndRead(benchmark::State& state) {
    const qx::PlayerState player = AdvancedPlayer();
    const auto file = TempFile();
    // The path stays the same, so from the second iteration on the write meets the file left by
    // the one before.
    for (auto _ : state) {
        bool written = player.Write(file);
        auto back = qx::PlayerState::Read(file);
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(back);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_SaveFileWriteAndRead)->Unit(benchmark::kMicrosecond);

// The two halves: the write (which flushes the file to storage before
// replacing the old one) and the read.
void BM_SaveFileWrite(benchmark::State& state) {
    const qx::PlayerState player = AdvancedPlayer();
    const auto file = TempFile();
    for (auto _ : state) benchmark::DoNotOptimize(player.Write(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_SaveFileWrite)->Unit(benchmark::kMicrosecond);

void BM_SaveFileRead(benchmark::State& state) {
    const auto file = TempFile();
    // Written once ahead of the loop, so the timing covers reading alone.
    AdvancedPlayer().Write(file);
    for (auto _ : state) benchmark::DoNotOptimize(qx::PlayerState::Read(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_SaveFileRead)->Unit(benchmark::kMicrosecond);

// The round trip through bytes in memory, with no path involved; set against
// BM_SaveFileWriteAndRead it shows what the file handling costs.
void BM_SaveFileEncodeAndDecode(benchmark::State& state) {
    const qx::PlayerState player = AdvancedPlayer();
    for (auto _ : state) {
        auto bytes = player.Serialize();
        auto back = qx::PlayerState::Deserialize(*bytes, "bench");
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_SaveFileEncodeAndDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
