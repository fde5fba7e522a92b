#pragma once
#include "engine/core/Behaviour.h"

namespace qe {
struct MeshData;
}

namespace qx {

// Gives the strip mesh a TerrainScript built its vertex colours: white under
// a ground picture, or grass on top and earth below without one. The face
// toward the camera (the front band and the earth below it) becomes a sub-mesh
// of its own that skips the real-shadow lookup when the light falls from the
// camera's side and nothing in front of that face casts a shadow: the largest
// surface on screen then costs one texture read a pixel.
class TerrainMeshView : public qe::Behaviour {
    QE_COMPONENT(TerrainMeshView)
    bool colourBands = true;
    void LateUpdate() override;

private:
    void SplitFrontFace(qe::MeshData& mesh);
};

}  // namespace qx
