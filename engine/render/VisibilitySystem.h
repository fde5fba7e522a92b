#pragma once
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/render/Frustum.h"
#include "engine/render/RendererIndex.h"

namespace qe {

class Renderer;

// Works out which renderers any enabled camera sees and tells the behaviours
// of their objects when that changes. Pure maths: runs without GL too.
class VisibilitySystem final : public Subsystem {
public:
    void UpdateVisibility() override;

private:
    std::vector<RendererIndex::View> views_;
    std::vector<Renderer*> candidates_, changes_;
};

}  // namespace qe
