/*
 * Keeps application-wide state in one static record behind static methods. The two directories are
 * worked out on first use unless set before, and are created on request. The platform answers are
 * fixed at compile time.
 */
#include "engine/platform/Application.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Engine.h"

namespace qe {
namespace {
struct AppState {
    std::filesystem::path data, cache;
    bool playing = false;
    int targetFrameRate = 60;
    bool runInBackground = false;
    bool quit = false;
};
AppState& S() {
    static AppState s;
    return s;
}
// A variable that is set but empty counts as unset. With only HOME=/home/u, the data path becomes
// /home/u/.local/share/quarrix; without HOME, /tmp takes its place.
std::filesystem::path XdgDir(const char* var, const char* fallback) {
    if (const char* v = std::getenv(var); v && *v) return std::filesystem::path(v) / "quarrix";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / fallback / "quarrix";
}
const std::filesystem::path& Ensure(std::filesystem::path& p) {
    std::error_code ec;
    // The error_code form does not throw and the result is dropped, so a returned path is no proof
    // that the directory exists.
    std::filesystem::create_directories(p, ec);
    return p;
}
}  // namespace

const std::filesystem::path& Application::persistentDataPath() {
    // Empty means not yet worked out, so setting an empty path brings the default back.
    if (S().data.empty()) S().data = XdgDir("XDG_DATA_HOME", ".local/share");
    return Ensure(S().data);
}

const std::filesystem::path& Application::temporaryCachePath() {
    if (S().cache.empty()) S().cache = XdgDir("XDG_CACHE_HOME", ".cache");
    return Ensure(S().cache);
}

void Application::SetPersistentDataPath(const std::filesystem::path& path) { S().data = path; }
void Application::SetTemporaryCachePath(const std::filesystem::path& path) { S().cache = path; }

const std::string& Application::version() {
    static const std::string v = QX_VERSION;
    return v;
}

std::string Application::platform() {
#ifdef __ANDROID__
    return "Android";
#else
    return "Linux";
#endif
}

bool Application::isMobilePlatform() {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

bool Application::isPlaying() { return S().playing; }
void Application::SetPlaying(bool playing) { S().playing = playing; }
int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
bool Application::runInBackground() { return S().runInBackground; }
void Application::SetRunInBackground(bool value) { S().runInBackground = value; }

void Application::Quit() {
    // Recorded first, so the request is kept even when no engine exists.
    S().quit = true;
    if (Engine::current()) Engine::current()->Quit();
}

bool Application::quitRequested() { return S().quit; }

}  // namespace qe
