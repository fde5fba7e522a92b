#pragma once
#include "engine/ui/PointerEventData.h"

namespace qe {

// Told when a pointer is pressed over the object.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

}  // namespace qe
