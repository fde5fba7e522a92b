#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/run/Autopilot.h"

namespace qx {
class LevelManager;
}

// `quarrix --benchmark N`: once the level's controls are up, times N frames
// of the real loop (the autopilot driving, or the vehicle left standing) and
// prints their statistics as one JSON line on stdout.
class FrameBenchmark {
public:
    FrameBenchmark(std::string scene, int frames, bool idle);
    // After each frame: drives the next one and records this one's time;
    // false once every frame is timed or the level never came up.
    bool AfterFrame();
    // 0 when the frames were timed and printed.
    int status() const { return status_; }

    // The line printed, from frame times in seconds (sorted here), the
    // process CPU time over them and how far the vehicle went meanwhile.
    static std::string Report(const std::string& scene, bool idle, std::vector<double> seconds, double cpuSeconds,
                              long peakRssKb, float distance);

private:
    std::string scene_;
    int frames_;
    bool idle_;
    int status_ = 1;
    bool started_ = false;
    int waited_ = 0;   // frames before the controls were up
    int warmup_ = 0;   // frames left before timing starts
    float ChassisX() const;

    double last_ = -1, cpuStart_ = 0;
    float startX_ = 0;
    std::vector<double> times_;
    qe::Ref<qx::LevelManager> manager_;
    qx::Autopilot autopilot_;
};
