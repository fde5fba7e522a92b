// Fuzzes the `--input` script of `quarrix-tool run` ("go@0-5,stop@5-6.5,
// giveup@9"): either an error message or presses with finite, ordered,
// non-negative times. The parser is file-local to the command, so its source
// is compiled in here.
#include "app/tool/RunCommand.cpp"

#include "bench/fuzz/FuzzSupport.h"

// The command registers itself with the tool's main program; not linked here.
qx::tool::ToolCommandRegistrar::ToolCommandRegistrar(const char*, ToolCommandSetup) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qxfuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<Press> presses;
    auto error = ParseScript(std::string(qxfuzz::Text(data, size)), presses);
    if (error) {
        qxfuzz::Check(!error->empty());
        return 0;
    }
    qxfuzz::Check(!presses.empty());
    for (const Press& p : presses) {
        qxfuzz::Check(std::isfinite(p.start) && std::isfinite(p.end));
        qxfuzz::Check(p.start >= 0 && p.start <= p.end);
    }
    return 0;
}
