// Fuzzes `quarrix-tool ghost record`: the input is its stdin, chassis pose
// lines ("x y r", "freeze SECONDS", comments), fed to the command's own
// reader and the game's ghost recorder; a ghost that is saved reads back.
// The command's functions are file-local, so its source is compiled in here.
#include "app/tool/GhostCommand.cpp"

#include <sstream>

#include "bench/fuzz/FuzzSupport.h"

// The command registers itself with the tool's main program; not linked here.
qx::tool::ToolCommandRegistrar::ToolCommandRegistrar(const char*, ToolCommandSetup) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qxfuzz::Init();
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in{std::string(qxfuzz::Text(data, size))};
    auto* previous = std::cin.rdbuf(in.rdbuf());
    std::cin.clear();
    GhostOptions options;
    options.vehicle = "rusty";
    options.out = (qxfuzz::Scratch() / "ghost").string();
    std::error_code ec;
    std::filesystem::remove(options.out, ec);
    int status = Record(options);
    std::cin.rdbuf(previous);
    qe::Log::SetStderrEnabled(false);
    if (status == qx::tool::kExitOk) {
        qx::GhostFile ghost;
        qxfuzz::Check(Load(options.out, ghost));
    }
    return 0;
}
