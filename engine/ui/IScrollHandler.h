#pragma once
#include <glm/glm.hpp>

#include "engine/ui/PointerEventData.h"

namespace qe {

// Receives mouse-wheel scrolling over the object or its children.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    // `delta` is in wheel steps: y positive scrolls up (away from the user), x positive right.
    virtual void OnScroll(const PointerEventData& e, glm::vec2 delta) = 0;
};

}  // namespace qe
