#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "game/level/LevelRect.h"

namespace qx {

// A block of ice: a solid box with a slippery surface, drawn as a box.
class IceScript final : public qe::Behaviour {
    QE_COMPONENT(IceScript)

    LevelRect rect;
    float width = 2.1f;
    std::shared_ptr<qe::Material> material;
    std::shared_ptr<qe::PhysicsMaterial2D> physicsMaterial;

    void Fields(qe::FieldVisitor& v) override;
    void Awake() override;

    const std::shared_ptr<qe::MeshData>& mesh() const { return mesh_; }

private:
    std::shared_ptr<qe::MeshData> mesh_;
};

}  // namespace qx
