#pragma once
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace qxtest {

// A fresh engine per test with a controllable real clock and fresh data and
// cache folders.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `frames` frames of `dt` seconds of game time and `realDt` seconds of real time.
    void Advance(int frames, float dt = 0.02f, float realDt = -1.0f);
    // Runs frames until `condition` holds or `maxFrames` pass; returns whether it held.
    template <class Fn>
    bool AdvanceUntil(Fn condition, int maxFrames = 1000, float dt = 0.02f) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            Advance(1, dt);
        }
        return condition();
    }
    // Recreates the engine as if the program had restarted (same data folder).
    void Restart();

    qe::Engine& engine() { return *engine_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& cacheDir() const { return cacheDir_; }
    double realClock = 1000.0;

private:
    std::unique_ptr<qe::Engine> engine_;
    std::filesystem::path root_, dataDir_, cacheDir_;
};

}  // namespace qxtest
