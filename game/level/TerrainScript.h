#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "game/level/LevelMap.h"

namespace qe {
class GameObject;
}

namespace qx {

// A piece of ground (or, as a ceiling, an overhang): builds a one-way edge
// collider and a textured strip mesh from its outline on its first frame.
class TerrainScript final : public qe::Behaviour {
    QE_COMPONENT(TerrainScript)

    // An axis-aligned rectangle; a negative width runs right to left.
    struct Rect {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        float xMin() const { return x; }
        float xMax() const { return x + width; }
        void Fields(qe::FieldVisitor& v) {
            QE_FIELD(v, x);
            QE_FIELD(v, y);
            QE_FIELD(v, width);
            QE_FIELD(v, height);
        }
    };

    static constexpr int rowCount = 5;
    static constexpr int topRowCount = 2;
    static constexpr float renderMinimalHeight = 10.0f;
    static constexpr float gizmoMinimalHeight = 4.0f;
    static constexpr int groundLayer = 10;

    std::vector<glm::vec2> points{{-3.0f, -1.0f}, {3.0f, -1.0f}};
    Rect bounds;
    std::shared_ptr<qe::PhysicsMaterial2D> material;
    // The mesh renderer's material list.
    std::vector<std::shared_ptr<qe::Material>> materials;
    float width = 2.15f;
    float upperEdge = 0.9f;
    float lowerEdge = 0.1f;
    glm::vec2 textureScale{1.0f, 1.0f};
    float surfaceOffset = 0.02f;
    bool ceiling = false;
    // Authoring data the level editor derives `points` and `bounds` from.
    std::vector<glm::vec3> controlVertices{{-3.0f, -1.0f, 0.0f}, {3.0f, -1.0f, 0.0f}};
    std::vector<glm::vec3> tangentVertices{{-2.0f, -1.0f, 0.0f}, {2.0f, -1.0f, 0.0f}};
    float minHeight = 0.0f;
    bool preview = false;

    void Fields(qe::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // Builds the collider (when asked) and the mesh.
    void Setup(bool createCollider = true);

    // The strip mesh built by Setup (empty before), shown by the object's mesh filter.
    const qe::MeshData& mesh() const { return *mesh_; }
    float sideHeight() const { return sideHeight_; }
    float yMin() const { return yMin_; }

    // A ground piece object for a "Terrain" object of a level map: points
    // relative to the object's position and ordered left to right, bounds
    // from the outline, the ground
    // material named by its "material" property ("PhysicsMaterials/<name>")
    // and its "ceiling" flag. Render materials are left to the caller.
    static qe::GameObject* CreateFromMap(const LevelMap::Object& object);

private:
    void BuildCollider();
    void BuildMesh();
    void ShowMesh();

    float halfWidth_ = 1.075f;
    float sideHeight_ = 0.0f;
    int ceilingIndex_ = 0;
    float yMin_ = 0.0f;
    std::shared_ptr<qe::MeshData> mesh_ = std::make_shared<qe::MeshData>();
};

}  // namespace qx
