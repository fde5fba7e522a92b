#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "game/level/LevelRect.h"

namespace qe {
class GameObject;
}

namespace qx {

// The box that water and ice areas draw: a top surface receding into the
// screen and a front face, over the area's rectangle, `width` deep.
class LevelBoxMesh {
public:
    static std::shared_ptr<qe::MeshData> Build(const LevelRect& rect, float width);
    // Builds the mesh and shows it on `go` (mesh filter and renderer reused or added).
    // `frontOverSprites`: the front face goes in a second part drawn one queue place
    // later, after every sprite, so a vehicle wading in water is drawn inside it.
    static std::shared_ptr<qe::MeshData> Show(qe::GameObject* go, const LevelRect& rect, float width,
                                              const std::shared_ptr<qe::Material>& material,
                                              bool frontOverSprites = false);
};

}  // namespace qx
