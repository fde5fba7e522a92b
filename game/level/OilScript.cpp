/*
 * Builds a liquid pool from its rectangle: a strip mesh, a row of spring-linked physics points
 * along the top, and a buoyancy effector on a trigger box. Awake settles the number and spacing of
 * points first, since the mesh and the points are both laid out from them. Visibility callbacks
 * then switch the points on and off, and while they are on Update copies their heights into the
 * mesh. Bodies entering the trigger go to the shared splash handler.
 */
#include "game/level/OilScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/BuoyancyEffector2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/LiquidSplash.h"
#include "game/level/WaterPoint.h"
#include "game/run/LevelManager.h"

namespace qx {

QE_REGISTER_COMPONENT(OilScript);

void OilScript::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, rect);
    QE_FIELD(v, width);
    QE_FIELD(v, material);
    QE_FIELD(v, density);
    QE_FIELD(v, linearDrag);
    QE_FIELD(v, angularDrag);
    QE_FIELD(v, liquidDamping);
    QE_FIELD(v, waterSplashFX);
    QE_FIELD(v, sfx);
    QE_FIELD(v, levelManager);
    QE_FIELD(v, timeSinceSplash);
    QE_FIELD(v, impactThreshold);
}

void OilScript::Awake() {
    // The step starts as a wish and is then stretched so that a whole number of steps fills the
    // width. A width of 10 with step 0.7 gives 14 intervals of about 0.714.
    wavePointCount_ = static_cast<int>(rect.width / wavePointStep_);
    if (wavePointCount_ < 2) {
        // Too narrow for a wave: two intervals still make a surface.
        qe::Log::Warning(qe::Format("Oil \"{0}\" is narrower than two wave steps", gameObject()->name));
        wavePointCount_ = 2;
    }
    wavePointStep_ = rect.width / static_cast<float>(wavePointCount_);
    BuildMesh();
    BuildSurfacePoints();
    auto* effector = gameObject()->GetComponent<qe::BuoyancyEffector2D>();
    if (!effector) effector = gameObject()->AddComponent<qe::BuoyancyEffector2D>();
    effector->useColliderMask = false;
    effector->surfaceLevel = rect.yMax();
    effector->density = density;
    effector->linearDrag = linearDrag;
    effector->angularDrag = angularDrag;
    auto* box = gameObject()->GetComponent<qe::BoxCollider2D>();
    if (!box) box = gameObject()->AddComponent<qe::BoxCollider2D>();
    box->SetIsTrigger(true);
    box->SetUsedByEffector(true);
    // Comes last, because it can switch off only points that already exist; they stay inactive
    // until the pool comes into view.
    SetWaving(false);
}

// Lays out one column of four vertices per wave interval: back and front of the top surface, then
// top and bottom of the front face. Needs a count of at least two, which Awake ensures, so that
// there is at least one quad.
void OilScript::BuildMesh() {
    const int n = wavePointCount_;
    const float h = width * 0.5f;
    mesh_ = std::make_shared<qe::MeshData>();
    mesh_->vertices.resize(static_cast<size_t>(4 * n));
    mesh_->uv.resize(mesh_->vertices.size());
    // Two index lists: the top surface, drawn before the vehicle, and the
    // front face, drawn after it, so a wading vehicle sits inside the oil.
    std::vector<uint32_t> top, front;
    for (int k = 0; k < n; ++k) {
        // Column 0 sits on the left edge and column k at k + 1 steps, so the last one, k = n - 1,
        // lands on the right edge. The first quad is therefore two steps wide.
        const float x = k == 0 ? rect.xMin() : rect.xMin() + static_cast<float>(k + 1) * wavePointStep_;
        const float u = k == 0 ? 0.0f : static_cast<float>(k) / static_cast<float>(n + 1);
        const size_t f = static_cast<size_t>(4 * k);
        mesh_->vertices[f] = {x, rect.yMax(), h};
        mesh_->vertices[f + 1] = {x, rect.yMax(), -h};
        // Same place as the vertex before it, but kept separate so the top and the front face do
        // not share normals across the edge.
        mesh_->vertices[f + 2] = {x, rect.yMax(), -h};
        mesh_->vertices[f + 3] = {x, rect.yMin(), -h};
        mesh_->uv[f] = {u, 1};
        mesh_->uv[f + 1] = {u, 0.5f};
        mesh_->uv[f + 2] = {u, 0.5f};
        mesh_->uv[f + 3] = {u, 0};
        if (k + 1 < n) {
            // G is the same row in the next column. The last column starts no quad, so n columns
            // give n - 1 quads in each list.
            const auto F = static_cast<uint32_t>(f), G = F + 4;
            top.insert(top.end(), {F, G, F + 1, G, G + 1, F + 1});
            front.insert(front.end(), {F + 2, G + 2, F + 3, G + 2, G + 3, F + 3});
        }
    }
    mesh_->subMeshes = {std::move(top), std::move(front)};
    mesh_->RecalculateNormals();
    ++mesh_->version;
    auto* filter = gameObject()->GetComponent<qe::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<qe::MeshFilter>();
    auto* renderer = gameObject()->GetComponent<qe::MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<qe::MeshRenderer>();
    if (material) {
        // The front face's copy of the material comes one queue place later:
        // after every sprite of the queue, whatever its sorting order.
        auto frontMaterial = std::make_shared<qe::Material>(*material);
        frontMaterial->SetRenderQueue(material->renderQueue() + 1);
        renderer->materials = {material, frontMaterial};
    }
    filter->mesh = mesh_;
}

// Makes one more point than there are intervals. The first is a template with body, trigger circle
// and spring; the others are cloned from it and then given their own anchor, a WaterPoint and a
// second spring to their left neighbour.
void OilScript::BuildSurfacePoints() {
    // Points from an earlier build are destroyed first, so a rebuild does not leave two rows.
    for (auto& p : wavePoints_)
        if (p) qe::DestroyImmediate(p.get());
    wavePoints_.clear();
    auto* own = gameObject()->GetComponent<qe::Rigidbody2D>();
    // The centres lie one radius below the surface, so the tops of the circles touch it. Update
    // adds the radius back.
    const float y = rect.yMax() - wavePointRadius_;
    auto* first = qe::GameObject::Create("wavePoint");
    first->SetLayer(gameObject()->layer());
    first->transform()->SetParent(transform(), false);
    first->transform()->SetLocalPosition({rect.xMin(), y, 0});
    auto* body = first->AddComponent<qe::Rigidbody2D>();
    body->SetMass(0.01f);
    body->SetGravityScale(0);
    // Points may only move up and down, which keeps them under their mesh columns.
    body->SetConstraints(qe::RigidbodyConstraints2D::FreezePositionX);
    body->SetLinearDrag(liquidDamping);
    auto* circle = first->AddComponent<qe::CircleCollider2D>();
    circle->SetRadius(wavePointRadius_);
    circle->SetIsTrigger(true);
    auto* spring = first->AddComponent<qe::SpringJoint2D>();
    if (own) spring->connectedBody = own;
    spring->autoConfigureConnectedAnchor = true;
    spring->dampingRatio = liquidDamping;
    wavePoints_.emplace_back(first);
    for (int i = 1; i <= wavePointCount_; ++i) {
        qe::GameObject* point = qe::Instantiate(first, transform());
        point->name = "wavePoint";
        const glm::vec3 local{rect.xMin() + static_cast<float>(i) * wavePointStep_, y, 0};
        point->transform()->SetLocalPosition(local);
        point->AddComponent<WaterPoint>();
        // Looked up before the neighbour link is added, while the template's spring is the only
        // one on the clone.
        if (auto* copied = point->GetComponent<qe::SpringJoint2D>()) {
            copied->autoConfigureDistance = true;
            // Automatic anchoring is turned off before the anchor is written, so that the value
            // set by hand stands.
            copied->autoConfigureConnectedAnchor = false;
            // To the oil's body, at the point's place in the oil's frame; or the world.
            copied->connectedAnchor = own ? glm::vec2(local) : glm::vec2(transform()->TransformPoint(local));
        }
        auto* link = point->AddComponent<qe::SpringJoint2D>();
        // The last entry is still the previous point, as this one joins the list only at the end
        // of the loop body. This chain is what passes a push sideways as a wave.
        link->connectedBody = wavePoints_.back()->GetComponent<qe::Rigidbody2D>();
        link->dampingRatio = liquidDamping;
        link->frequency = 10;
        wavePoints_.emplace_back(point);
    }
}

void OilScript::SetWaving(bool on) {
    waving_ = on;
    for (auto& p : wavePoints_)
        if (p) p->SetActive(on);
}

void OilScript::OnBecameVisible() { SetWaving(true); }
void OilScript::OnBecameInvisible() { SetWaving(false); }

void OilScript::Update() {
    if (!waving_ || !mesh_) return;
    const int n = wavePointCount_;
    // The first and last columns are left out, so the surface stays fixed at both ends. With only
    // two columns nothing moves.
    for (int k = 1; k <= n - 2; ++k) {
        // Column k stands k + 1 steps from the left, where point k + 1 is; the offset follows from
        // the column layout in BuildMesh.
        qe::GameObject* point = wavePoints_[static_cast<size_t>(k + 1)].get();
        if (!point) continue;
        const float y = point->transform()->localPosition().y + wavePointRadius_;
        // Rows 0 to 2 lie on the surface and move together, or a gap would open between top and
        // front. Row 3 is the bottom edge and stays put.
        for (int row = 0; row < 3; ++row) mesh_->vertices[static_cast<size_t>(4 * k + row)].y = y;
    }
    // Normals only light what is drawn.
    if (!qe::LaunchOptions::current().noRender) mesh_->RecalculateNormals();
    ++mesh_->version;
}

void OilScript::OnTriggerEnter2D(qe::Collider2D* other) {
    // The pool's own surface points are not falls.
    if (other && other->transform()->parent() == transform()) return;
    LiquidSplash::OnEnter(*this, other, rect, impactThreshold, timeSinceSplash, waterSplashFX, sfx, levelManager.get());
}

}  // namespace qx
