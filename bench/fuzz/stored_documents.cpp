// Fuzzes the JSON documents the game keeps in its data and cache folders and
// reads back at start: first byte even, the stored remote configuration;
// odd, a ghost's ".meta" record. The rest is the file, read through the
// game's own reader. A file either is refused or gives a record that is
// written and read back unchanged.
#include <nlohmann/json.hpp>

#include "bench/fuzz/FuzzSupport.h"
#include "game/core/Utility.h"
#include "game/ghosts/GhostMetadata.h"
#include "game/online/RemoteConfiguration.h"

namespace {
void RemoteConfiguration(std::string_view bytes) {
    auto path = qxfuzz::WriteScratch("remote_configuration", bytes);
    auto read = qx::Utility::ReadFile<qx::RemoteConfiguration>(path);
    if (!read) return;
    // What the shop and the HUD compute from it.
    for (int32_t n : {0, 1, 7, 750, 1000000, 2147483647, -1}) {
        (void)read->ConvertToGems(n);
        (void)read->ConvertToCoins(n);
    }
    (void)read->GetLevelCoins("forest01");
    qxfuzz::Check(qx::Utility::WriteFile(path, *read));
    auto again = qx::Utility::ReadFile<qx::RemoteConfiguration>(path);
    qxfuzz::Check(again && again->ToJson() == read->ToJson());
}

void GhostMetadata(std::string_view bytes) {
    auto path = qxfuzz::WriteScratch("ghost.meta", bytes);
    auto read = qx::Utility::ReadFile<qx::GhostMetadata>(path);
    if (!read) return;
    qxfuzz::Check(qx::Utility::WriteFile(path, *read));
    auto again = qx::Utility::ReadFile<qx::GhostMetadata>(path);
    qxfuzz::Check(again && *again == *read);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qxfuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    auto bytes = qxfuzz::Text(data + 1, size - 1);
    if (data[0] % 2 == 0) RemoteConfiguration(bytes);
    else GhostMetadata(bytes);
    return 0;
}
