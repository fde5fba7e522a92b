/*
 * Runs as a small state machine, called once after each frame. It first waits for the level's
 * controls, then lets warm-up frames pass, then records the gap between successive clock readings
 * until enough are held. While a ride is measured, the autopilot's choices are written into the
 * level's own UI fields, so the vehicle is driven through the controls. Clock, CPU and position
 * baselines are all taken at the end of the warm-up, so the figures derived from them cover the
 * same stretch.
 */
#include "app/quarrix/FrameBenchmark.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"
#include "game/hud/UIScript.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"

namespace {
// Frames drawn before timing starts: the first ones upload textures and glyphs.
constexpr int kWarmup = 30;
// Frames to wait for the level's controls before giving up.
constexpr int kPatience = 600;

// Sums the CPU time of all the process's threads, so the per-frame figure can exceed the frame
// time when several threads work at once.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Rounds to whole microseconds, then gives milliseconds: 0.0166667 s becomes 16667 and prints as
// 16.667.
double Ms(double seconds) { return static_cast<double>(static_cast<long>(seconds * 1e6 + 0.5)) / 1e3; }
}  // namespace

FrameBenchmark::FrameBenchmark(std::string scene, int frames, bool idle)
    : scene_(std::move(scene)), frames_(frames), idle_(idle) {
    times_.reserve(static_cast<size_t>(frames_));
}

bool FrameBenchmark::AfterFrame() {
    if (!started_) {
        manager_ = qe::FindObjectOfType<qx::LevelManager>();
        if (!manager_ || !manager_->ui) {
            if (++waited_ > kPatience) {
                std::fprintf(stderr, "quarrix: --benchmark: \"%s\" shows no level controls after %d frames\n",
                             scene_.c_str(), kPatience);
                // status_ is still 1 here, so giving up counts as a failure.
                return false;
            }
            manager_ = nullptr;
            return true;
        }
        // Falls through after this: the frame that finds the controls is already driven and counts
        // as the first warm-up frame.
        if (!idle_) autopilot_.ReadGround();
        warmup_ = kWarmup;
        started_ = true;
    }
    // The level may end (and its objects go) before the last frame is timed.
    if (manager_ && manager_->ui && !idle_) {
        qx::UIScript& ui = *manager_->ui;
        auto c = autopilot_.Drive(*manager_);
        ui.go = c.go;
        ui.stop = c.stop;
        ui.tiltForwards = c.tiltForwards;
        ui.tiltBackwards = c.tiltBackwards;
    }
    double now = qe::Time::ReadRealClock();
    if (warmup_ > 0) {
        if (--warmup_ == 0) {
            // Only a baseline, no sample: N timed frames need N + 1 clock readings.
            last_ = now;
            cpuStart_ = CpuSeconds();
            startX_ = ChassisX();
        }
        return true;
    }
    times_.push_back(now - last_);
    last_ = now;
    if (static_cast<int>(times_.size()) < frames_) return true;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%s\n", Report(scene_, idle_, times_, CpuSeconds() - cpuStart_, ru.ru_maxrss, ChassisX() - startX_).c_str());
    std::fflush(stdout);
    status_ = 0;
    return false;
}

float FrameBenchmark::ChassisX() const {
    qx::CarScript* car = manager_ ? manager_->carScript.get() : nullptr;
    qe::GameObject* chassis = car ? car->chassis.get() : nullptr;
    return chassis ? chassis->transform()->position().x : 0.0f;
}

// The times arrive by value, so sorting leaves the caller's in order. With no times, the timing
// keys are left out.
std::string FrameBenchmark::Report(const std::string& scene, bool idle, std::vector<double> seconds, double cpuSeconds,
                                   long peakRssKb, float distance) {
    nlohmann::ordered_json j;
    j["scene"] = scene;
    j["mode"] = idle ? "idle" : "ride";
    j["frames"] = seconds.size();
    const qe::LaunchOptions& o = qe::LaunchOptions::current();
    j["width"] = o.width;
    j["height"] = o.height;
    if (!seconds.empty()) {
        double sum = 0;
        for (double s : seconds) sum += s;
        std::sort(seconds.begin(), seconds.end());
        const size_t n = seconds.size();
        const double mean = sum / static_cast<double>(n);
        j["min_ms"] = Ms(seconds.front());
        j["median_ms"] = Ms(n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) * 0.5);
        // Nearest rank: the frame time 99% of frames do not exceed.
        size_t rank = (99 * n + 99) / 100;
        // With 200 times the rank is 19899 / 100 = 198, so index 197; with 10 it is the slowest.
        j["p99_ms"] = Ms(seconds[std::min(n, std::max<size_t>(rank, 1)) - 1]);
        j["max_ms"] = Ms(seconds.back());
        j["mean_ms"] = Ms(mean);
        j["fps"] = mean > 0 ? static_cast<double>(static_cast<long>(10.0 / mean + 0.5)) / 10.0 : 0.0;
        j["cpu_ms_per_frame"] = Ms(cpuSeconds / static_cast<double>(n));
    }
    j["peak_rss_kb"] = peakRssKb;
    // The cast cuts towards zero, so the half takes the distance's sign: -1.239 gives -124.4, then
    // -1.24.
    j["distance"] = static_cast<double>(static_cast<long>(distance * 100.0f + (distance < 0 ? -0.5f : 0.5f))) / 100.0;
    return j.dump();
}
