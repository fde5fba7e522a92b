/*
 * Gives a test its own engine on private folders and a real clock the test moves by hand. SetUp
 * points the paths and clock at the fixture before the engine is built, and TearDown destroys the
 * engine before undoing them. Restart rebuilds the engine and reloads the preferences over the
 * same folders.
 */
#include "support/EngineFixture.h"

#include <random>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"

namespace qxtest {

void EngineFixture::SetUp() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() /
            ("qx-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    dataDir_ = root_ / "data";
    cacheDir_ = root_ / "cache";
    std::filesystem::create_directories(dataDir_);
    std::filesystem::create_directories(cacheDir_);
    qe::Application::SetPersistentDataPath(dataDir_);
    qe::Application::SetTemporaryCachePath(cacheDir_);
    qe::PlayerPrefs::Reload();
    qe::Time::SetRealClock([this] { return realClock; });
    qe::Application::SetPlaying(true);
    engine_ = std::make_unique<qe::Engine>();
}

void EngineFixture::TearDown() {
    engine_.reset();
    // The clock lambda captures this, so it must not stay installed once the fixture is gone.
    qe::Time::SetRealClock(nullptr);
    qe::Application::SetPlaying(false);
    qe::PlayerPrefs::Reload();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void EngineFixture::Advance(int frames, float dt, float realDt) {
    // A negative realDt, the default, makes real time keep pace with game time.
    if (realDt < 0) realDt = dt;
    for (int i = 0; i < frames; ++i) {
        realClock += realDt;
        engine_->Frame(dt, realDt);
    }
}

void EngineFixture::Restart() {
    engine_.reset();
    qe::PlayerPrefs::Reload();
    engine_ = std::make_unique<qe::Engine>();
}

}  // namespace qxtest
