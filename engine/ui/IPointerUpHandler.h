#pragma once
#include "engine/ui/PointerEventData.h"

namespace qe {

// Told when the pointer that pressed the object is released (wherever it is).
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

}  // namespace qe
