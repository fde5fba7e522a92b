// libFuzzer target for the dressing room's two small documents: the stored
// list of bought looks and the prices of the looks. Any input gives a list or
// nothing and prices above zero only; a list written back reads the same.
//   seeds: bench/fuzz/corpus/dressing_room_looks/
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/menu/DressingRoom.h"

namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qe::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto owned = qx::DressingRoom::ReadOwnedLooks(text);
    nlohmann::json list = nlohmann::json::array();
    for (auto& entry : owned) list.push_back(entry);
    Check(qx::DressingRoom::ReadOwnedLooks(list.dump()) == owned);
    for (auto& [look, price] : qx::DressingRoom::ReadPrices(text)) {
        Check(price > 0);
        Check(look.find('/') != std::string::npos);
    }
    return 0;
}
