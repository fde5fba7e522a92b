#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "game/level/LevelMap.h"
#include "game/level/TerrainScript.h"

namespace qe {
class GameObject;
}

namespace qx {

// A dock: a thick plank that follows an outline like a ground piece, solid
// all through (a polygon `dockThicknes` deep below the outline), drawn as a
// board with a top, a front, an underside and end caps.
class DockScript final : public qe::Behaviour {
    QE_COMPONENT(DockScript)

    static constexpr int rowCount = 6;
    static constexpr int topRowCount = 2;
    static constexpr int groundLayer = 10;

    std::vector<glm::vec2> points{{-3.0f, -1.0f}, {3.0f, -1.0f}};
    std::shared_ptr<qe::PhysicsMaterial2D> material;
    std::vector<std::shared_ptr<qe::Material>> materials;
    float width = 2.15f;
    float dockThicknes = 0.4f;
    bool ceiling = false;
    // Authoring data the construction does not use.
    float upperEdge = 0.9f;
    float lowerEdge = 0.1f;
    glm::vec2 textureScale{1.0f, 1.0f};
    float minHeight = 1.0f;
    float surfaceOffset = 0.02f;
    std::vector<glm::vec3> controlVertices;
    std::vector<glm::vec3> tangentVertices;
    TerrainScript::Rect bounds;
    bool preview = false;

    void Fields(qe::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // Builds the collider and the mesh.
    void Build();
    // The point `thickness` below the outline at point p (to the right of the
    // way from `previous` to p).
    static glm::vec2 OffsetPoint(const glm::vec2& p, const glm::vec2& previous, float thickness);
    const qe::MeshData& mesh() const { return *mesh_; }
    const std::vector<glm::vec2>& colliderPoints() const { return collider_; }

    // A dock object for a "Dock" object of a level map: its polyline, relative
    // to the object's position, left to right; its "thickness" property.
    static qe::GameObject* CreateFromMap(const LevelMap::Object& object);

private:
    std::shared_ptr<qe::MeshData> mesh_ = std::make_shared<qe::MeshData>();
    std::vector<glm::vec2> collider_;
};

}  // namespace qx
