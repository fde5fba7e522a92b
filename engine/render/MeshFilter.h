#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/MeshData.h"

namespace qe {

// Holds the mesh its object's MeshRenderer draws. Copies share the mesh.
class MeshFilter final : public Component {
    QE_COMPONENT(MeshFilter)

    MeshFilter() : mesh(std::make_shared<MeshData>()) {}
    MeshFilter(const MeshFilter&) = default;

    std::shared_ptr<MeshData> mesh;
};

}  // namespace qe
