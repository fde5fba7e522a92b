#pragma once
#include <chrono>
#include <functional>

namespace qe {

// Frame and physics time as the game sees it. The engine advances it; the
// real clock can be replaced so tests step real time deterministically.
class Time {
public:
    static float deltaTime();            // scaled frame time (fixedDeltaTime inside a fixed step)
    static float unscaledDeltaTime();    // real frame time
    static float time();                 // scaled time since start (fixed time inside a fixed step)
    static float unscaledTime();         // real time since start, ignores time scale and pauses
    static float fixedTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static int frameCount();
    static bool inFixedTimeStep();
    static double realtimeSinceStartup();

    // Real clock: seconds since an arbitrary origin. Null restores the system clock.
    using Clock = std::function<double()>;
    static void SetRealClock(Clock clock);
    static double ReadRealClock();

    // Engine use: the current values.
    struct State {
        double time = 0, unscaledTime = 0, fixedTime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1.0f;
        float maximumDeltaTime = 1.0f / 3.0f;
        int frameCount = 0;
        bool inFixedStep = false;
        double startupClock = 0;
    };
    static State& state();
    static void Reset();
};

}  // namespace qe
