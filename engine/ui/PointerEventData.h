#pragma once
#include <glm/glm.hpp>

namespace qe {

class GameObject;

// One pointer's state as handlers see it. Positions are screen pixels,
// origin bottom-left, y up.
struct PointerEventData {
    int pointerId = -1;             // -1 is the mouse; touches count from 0
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};          // since the previous event of this pointer
    glm::vec2 pressPosition{0.0f};
    GameObject* pointerEnter = nullptr;   // topmost object under the pointer
    GameObject* pointerPress = nullptr;   // object that took the press
    bool dragging = false;
    bool eligibleForClick = false;
};

}  // namespace qe
