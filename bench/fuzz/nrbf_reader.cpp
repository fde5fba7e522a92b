// libFuzzer target for the MS-NRBF reader and the old save's conversion.
// Any input must either be refused or give a graph whose references all
// point at nodes, and a converted record must be writable.
//   QX_FUZZ_SEED_DIR=dir ./fuzz_nrbf_reader -runs=0   writes a seed file
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "game/core/NrbfReader.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerState.h"
#include "tests/support/OldSaveStream.h"

namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qe::Log::SetStderrEnabled(false);
    if (const char* dir = std::getenv("QX_FUZZ_SEED_DIR")) {
        std::filesystem::create_directories(dir);
        auto bytes = qxtest::OldSaveStream();
        std::ofstream(std::filesystem::path(dir) / "old_save_seed", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto graph = qx::NrbfReader::Parse({data, size});
    if (!graph) return 0;
    Check(graph->root < graph->nodes.size());
    for (const auto& node : graph->nodes)
        for (const auto& value : node.values)
            Check(value.kind != qx::NrbfGraph::Value::Kind::Node || value.node < graph->nodes.size());
    auto old = qx::PlayerData::FromNrbf(*graph);
    if (!old) return 0;
    qx::PlayerState converted(*old);
    auto bytes = converted.Serialize();
    if (bytes) Check(qx::PlayerState::Deserialize(*bytes, "fuzz").has_value());
    return 0;
}
