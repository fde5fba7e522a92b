#pragma once
#include <functional>

namespace qx {

// Waits for a condition with a time-out, reporting progress (0 to 1) on every
// poll. A step sequence `co_await`s it; the engine polls keepWaiting() once
// per frame. Measured in real time, so pauses and time scale do not matter.
class Wait {
public:
    Wait(std::function<bool()> target, float timeout, std::function<void(float)> progress = nullptr);
    bool keepWaiting();

private:
    std::function<bool()> target_;
    float timeout_;
    std::function<void(float)> progress_;
    float start_;
};

}  // namespace qx
