#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

// Gives the strip mesh a TerrainScript built its vertex colours: white under
// a ground picture, or grass on top and earth below without one.
class TerrainMeshView : public qe::Behaviour {
    QE_COMPONENT(TerrainMeshView)
    bool colourBands = true;
    void LateUpdate() override;
};

}  // namespace qx
