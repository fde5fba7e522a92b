#pragma once
#include "engine/ui/PointerEventData.h"

namespace qe {

// Told when a pointer leaves the object and its children.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

}  // namespace qe
