/*
 * Keeps one set of time figures for the whole process, which the engine writes through state() and
 * the game reads through the getters. While a fixed step runs, deltaTime and time answer with the
 * fixed figures instead. Real time comes from ReadRealClock, and Reset records its reading as the
 * origin for realtimeSinceStartup, so a clock swapped in later needs another Reset or two origins
 * get mixed.
 */
#include "engine/core/Time.h"

namespace qe {
namespace {
Time::Clock& ClockFn() {
    static Time::Clock clock;
    return clock;
}
}  // namespace

Time::State& Time::state() {
    static State s;
    return s;
}

void Time::Reset() {
    // A fresh State also returns the time scale and step lengths to their defaults; the replaced
    // clock survives, as it lives outside State.
    state() = State{};
    state().startupClock = ReadRealClock();
}

float Time::deltaTime() { return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(state().inFixedStep ? state().fixedTime : state().time); }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0) state().fixedDeltaTime = seconds;
}
float Time::timeScale() { return state().timeScale; }
void Time::SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
float Time::maximumDeltaTime() { return state().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0) state().maximumDeltaTime = seconds;
}
int Time::frameCount() { return state().frameCount; }
bool Time::inFixedTimeStep() { return state().inFixedStep; }
double Time::realtimeSinceStartup() { return ReadRealClock() - state().startupClock; }

void Time::SetRealClock(Clock clock) { ClockFn() = std::move(clock); }

double Time::ReadRealClock() {
    if (ClockFn()) return ClockFn()();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace qe
