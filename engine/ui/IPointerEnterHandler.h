#pragma once
#include "engine/ui/PointerEventData.h"

namespace qe {

// Told when a pointer comes over the object or one of its children.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};

}  // namespace qe
