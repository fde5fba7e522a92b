// libFuzzer target for the progress record's JSON form (what `quarrix-tool
// save write` reads). Any input is either refused or gives a record whose
// JSON form reads back to the same record; a record the save file can hold
// writes and reads back as its JSON form says.
//   seeds: bench/fuzz/corpus/progress_json/
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/core/PlayerState.h"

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
    nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    std::string error;
    auto state = qx::PlayerState::FromJson(json, &error);
    if (!state) {
        Check(!error.empty());
        return 0;
    }
    auto again = qx::PlayerState::FromJson(state->ToJson(), &error);
    Check(again.has_value() && *again == *state);
    // Written to the save file's bytes, the record reads back and writes the
    // same bytes again (the last gift time always reads back as -1).
    state->lastFreeGiftTimestamp = -1;
    if (auto bytes = state->Serialize()) {
        Check(bytes->size() <= qx::PlayerState::MaxFileSize);
        auto back = qx::PlayerState::Deserialize(*bytes, "fuzz");
        Check(back.has_value());
        Check(back->Serialize() == bytes);
    }
    return 0;
}
