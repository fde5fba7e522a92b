/*
 * Drives the engine one frame at a time until a quit request, the frame limit or the afterFrame
 * callback ends the loop. Real-time runs measure the step and sleep between frames; fixed-step
 * runs do neither.
 */
#include "engine/core/MainLoop.h"

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace qe {

int RunMainLoop(Engine& engine, const MainLoopOptions& options) {
    double last = Time::ReadRealClock();
    int frames = 0;
    while (!engine.quitRequested()) {
        if (options.maxFrames > 0 && frames >= options.maxFrames) break;
        double now = Time::ReadRealClock();
        float dt;
        if (options.fixedStep) {
            dt = 1.0f / static_cast<float>(options.targetFrameRate > 0 ? options.targetFrameRate : 60);
        } else {
            dt = static_cast<float>(now - last);
            // The first frame has no predecessor to measure against.
            if (frames == 0) dt = 1.0f / 60.0f;
        }
        last = now;
        engine.Frame(dt, dt);
        ++frames;
        if (options.afterFrame && !options.afterFrame()) break;
        const int rate = options.frameRateCap >= 0 ? options.frameRateCap : Application::targetFrameRate();
        if (!options.fixedStep && rate > 0) {
            // The budget runs from the frame's start: at 50 frames a second it is 20 ms, so 12 ms
            // of work leaves 8 ms of sleep.
            double budget = 1.0 / rate;
            double spent = Time::ReadRealClock() - now;
            if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    }
    return 0;
}

}  // namespace qe
