#pragma once
#include <functional>

namespace qe {

class Engine;

// Runs frames until the game quits or `maxFrames` frames have run (0: no
// limit). Frame times come from the real clock; headless runs without a frame
// cap use a fixed 1/60 s step so they are repeatable and fast.
// A real-time loop paces itself to Application::targetFrameRate(), read
// every frame, so a change (battery saving) applies at once; `targetFrameRate`
// sets the step of fixed-step runs. `frameRateCap` overrides the pacing:
// 0 runs frames back to back, N paces to N a second.
struct MainLoopOptions {
    int maxFrames = 0;
    int targetFrameRate = 60;
    bool fixedStep = false;
    int frameRateCap = -1;
    // Called after every frame; returning false ends the loop.
    std::function<bool()> afterFrame;
};

int RunMainLoop(Engine& engine, const MainLoopOptions& options);

}  // namespace qe
