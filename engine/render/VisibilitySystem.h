#pragma once
#include "engine/core/Subsystem.h"

namespace qe {

// Works out which renderers any enabled camera sees and tells the behaviours
// of their objects when that changes. Pure maths: runs without GL too.
class VisibilitySystem final : public Subsystem {
public:
    void UpdateVisibility() override;
};

}  // namespace qe
