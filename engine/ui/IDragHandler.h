#pragma once
#include "engine/ui/PointerEventData.h"

namespace qe {

// Receives the drags that start over the object or its children. A drag begins once the pointer moves past the drag threshold; a press taken by another object below is then cancelled.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // On press, before any drag (stop running motion here).
    virtual void OnInitializePotentialDrag(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace qe
