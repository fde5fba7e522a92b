#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

// Draws the strip mesh a TerrainScript built: hands it to the object's mesh
// filter once it exists, coloured grass on top and earth below.
class TerrainMeshView : public qe::Behaviour {
    QE_COMPONENT(TerrainMeshView)
    void LateUpdate() override;
};

}  // namespace qx
