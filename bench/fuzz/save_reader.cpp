// libFuzzer target for the progress file reader. Any input must either be
// refused or give a record that writes and reads back unchanged.
//   QX_FUZZ_SEED_DIR=dir ./fuzz_save_reader -runs=0   writes a seed file
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Guid.h"
#include "engine/core/Log.h"
#include "game/core/PlayerState.h"

namespace {
// Ends the process with abort, which libFuzzer reports as a crash; unlike assert, it still works
// when NDEBUG is defined.
void Check(bool condition) {
    if (!condition) std::abort();
}

// Fills scalars, lists and maps, so that mutations of the seed start from a file that reaches past
// the reader's first checks.
std::vector<uint8_t> Seed() {
    qx::PlayerState s;
    s.guid = *qe::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    s.install = 1500000000;
    s.invite = "INV42";
    s.nick = "Driver";
    s.coins = 1200;
    s.unlockedVehicles = {"rusty", "hover"};
    s.availableUpgradeLevels["rusty"] = {5, 4, 11, 2};
    // Each equipped level stays at or below the available one at the same index: 3 of 5, 1 of 4,
    // 11 of 11, 2 of 2.
    s.equippedUpgradeLevels["rusty"] = {3, 1, 11, 2};
    s.bestScores["forest01"] = qx::PlayerState::Score(1.0f, true, 1234, 65.432f, true, false, true);
    s.bestScores["forest02"] = qx::PlayerState::Score(0.5f, false, 300, 20.5f, false, false, false);
    return *s.Serialize();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qe::Log::SetStderrEnabled(false);
    if (const char* dir = std::getenv("QX_FUZZ_SEED_DIR")) {
        std::filesystem::create_directories(dir);
        auto bytes = Seed();
        std::ofstream(std::filesystem::path(dir) / "save_seed", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto state = qx::PlayerState::Deserialize(std::vector<uint8_t>(data, data + size), "fuzz");
    if (!state) return 0;
    auto bytes = state->Serialize();
    // A record that came from bytes must be writable, so an empty result here is a failure, not a
    // refusal.
    Check(bytes.has_value());
    auto again = qx::PlayerState::Deserialize(*bytes, "fuzz");
    Check(again.has_value() && *again == *state);
    // Compared with the first written bytes, not with the input, so an accepted input may differ
    // from its rewritten form.
    Check(again->Serialize() == bytes);
    return 0;
}
