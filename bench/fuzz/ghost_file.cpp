// Fuzzes the ghost file parser and what playback does with a parsed ghost.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "game/ghosts/GhostFile.h"
#include "game/ghosts/GhostVehiclePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto ghost = std::make_shared<qx::GhostFile>();
    if (!ghost->ReadBytes(data, size)) {
        if (ghost->Valid() || ghost->Get()) std::abort();
        return 0;
    }

    // A parsed ghost serialises to a file that parses back to the same ghost.
    const auto& bytes = ghost->bytes();
    qx::GhostFile again;
    if (!again.ReadBytes(bytes.data(), bytes.size())) std::abort();
    if (again.Vehicle != ghost->Vehicle || again.OriginX != ghost->OriginX || again.OriginY != ghost->OriginY ||
        again.OriginR != ghost->OriginR || again.recordBytes() != ghost->recordBytes())
        std::abort();

    // Playback of any records ends; a bounded number of steps keeps each run short.
    qx::GhostVehiclePlayer player;
    player.file = ghost;
    if (!player.BeginPlayback()) std::abort();
    for (int64_t step = 1; step <= 20000 && player.Play(step); ++step) {
    }
    return 0;
}
