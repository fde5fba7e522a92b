// Shared set-up of the fuzz targets: a private scratch folder as the game's
// data and cache folders, and silence on stderr (the targets check behaviour,
// not messages).
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace qxfuzz {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

// A folder of this process's own, made once; /dev/shm when there is one.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                    : std::filesystem::temp_directory_path();
        // libFuzzer ends the process without running exit handlers on most
        // paths, so folders of processes that are gone are removed here.
        for (auto& entry : std::filesystem::directory_iterator(base, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("qx-fuzz-", 0) == 0 && !std::filesystem::exists("/proc/" + name.substr(8), ec))
                std::filesystem::remove_all(entry.path(), ec);
        }
        auto d = base / ("qx-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "data");
        std::filesystem::create_directories(d / "cache");
        return d;
    }();
    return dir;
}

inline void Init() {
    qe::Log::SetStderrEnabled(false);
    qe::Application::SetPersistentDataPath(Scratch() / "data");
    qe::Application::SetTemporaryCachePath(Scratch() / "cache");
}

inline std::filesystem::path WriteScratch(const std::string& name, std::string_view bytes) {
    auto path = Scratch() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace qxfuzz
