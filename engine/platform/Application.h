#pragma once
#include <filesystem>
#include <string>

namespace qe {

// Facts about the running program: where it keeps its files, its version and
// platform, and whether it is running as the game (as opposed to a tool).
class Application {
public:
    // Persistent data: $XDG_DATA_HOME/quarrix (or ~/.local/share/quarrix).
    static const std::filesystem::path& persistentDataPath();
    // Temporary cache: $XDG_CACHE_HOME/quarrix (or ~/.cache/quarrix).
    static const std::filesystem::path& temporaryCachePath();
    static void SetPersistentDataPath(const std::filesystem::path& path);
    static void SetTemporaryCachePath(const std::filesystem::path& path);

    static const std::string& version();
    // "Android" on devices, "Linux" on the desktop build.
    static std::string platform();
    static bool isMobilePlatform();

    // True while the game runs; false in tools that use game classes.
    static bool isPlaying();
    static void SetPlaying(bool playing);

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool runInBackground();
    static void SetRunInBackground(bool value);

    static void Quit();
    static bool quitRequested();
};

}  // namespace qe
