#pragma once
#include "engine/core/Behaviour.h"

namespace qe {

// Clips drawing and pointer hits of its object and everything below it to
// its rectangle (scroll viewports).
class RectMask final : public Behaviour {
    QE_COMPONENT(RectMask)
    RectMask();
    RectMask(const RectMask& o);
    ~RectMask() override;
};

}  // namespace qe
