#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"

namespace qe {

// Feeds the input layer's state to the event system each frame, right after
// the input layer has taken in the frame's events: pointers (touches and the
// mouse, with hovering), keys, game-pad buttons (A confirms, B cancels, the
// d-pad navigates) and typed text; and switches text input on while an input
// field is being edited. Held arrows and d-pad directions repeat after
// `repeatDelay`, every `repeatInterval` (real time), to walk long lists.
// Canvases create it.
class UiInputBridge final : public Subsystem {
public:
    float repeatDelay = 0.4f;
    float repeatInterval = 0.1f;

    void PollInput() override;
    int order() const override { return -90; }  // after the input layer

private:
    std::map<int, glm::vec2> tracked_;  // pointers pressed, with their last position
    glm::vec2 lastMouse_{-1.0f};
    bool textInput_ = false;
    std::map<std::string, float> held_;  // held direction -> seconds until its next repeat
    void Repeat(const std::string& name, bool held, bool pressedNow, float dt, const std::function<void()>& fire);
};

}  // namespace qe
