#pragma once

namespace qe {

class Engine;

// Runs frames until the game quits or `maxFrames` frames have run (0: no
// limit). Frame times come from the real clock; headless runs without a frame
// cap use a fixed 1/60 s step so they are repeatable and fast.
// A real-time loop paces itself to Application::targetFrameRate(), read
// every frame, so a change (battery saving) applies at once; `targetFrameRate`
// sets the step of fixed-step runs.
struct MainLoopOptions {
    int maxFrames = 0;
    int targetFrameRate = 60;
    bool fixedStep = false;
};

int RunMainLoop(Engine& engine, const MainLoopOptions& options);

}  // namespace qe
