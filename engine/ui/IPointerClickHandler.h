#pragma once
#include "engine/ui/PointerEventData.h"

namespace qe {

// Told when a pointer is pressed and released over the object without dragging away.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

}  // namespace qe
