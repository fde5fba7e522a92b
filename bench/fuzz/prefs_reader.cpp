// libFuzzer target for the preferences file ("prefs.json") reader. Any input
// is either refused as a whole or gives values that write out as a file
// which reads back to the same values and the same bytes; no written file
// holds a value the reader drops.
//   seeds: bench/fuzz/corpus/prefs_reader/
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"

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
    std::map<std::string, qe::PlayerPrefs::Value> values;
    if (!qe::PlayerPrefs::Parse(text, values, "fuzz")) {
        Check(values.empty());
        return 0;
    }
    const std::string written = qe::PlayerPrefs::Serialize(values);
    std::map<std::string, qe::PlayerPrefs::Value> again;
    Check(qe::PlayerPrefs::Parse(written, again, "fuzz"));
    Check(again == values);
    Check(qe::PlayerPrefs::Serialize(again) == written);
    return 0;
}
