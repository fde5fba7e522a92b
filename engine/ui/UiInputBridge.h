#pragma once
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
// field is being edited. Canvases create it.
class UiInputBridge final : public Subsystem {
public:
    void PollInput() override;
    int order() const override { return -90; }  // after the input layer

private:
    std::map<int, glm::vec2> tracked_;  // pointers pressed, with their last position
    glm::vec2 lastMouse_{-1.0f};
    bool textInput_ = false;
};

}  // namespace qe
