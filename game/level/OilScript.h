#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "game/level/LevelRect.h"

namespace qx {

class LevelManager;

// A pool of oil: buoyant and draggy (a buoyancy effector on its trigger),
// with a surface of spring-linked points that bodies falling in push down,
// so the drawn surface waves. The surface only moves while on screen.
class OilScript final : public qe::Behaviour {
    QE_COMPONENT(OilScript)

    LevelRect rect;
    float width = 2.1f;
    std::shared_ptr<qe::Material> material;
    float density = 0.05f;
    float linearDrag = 0.3f;
    float angularDrag = 0.1f;
    float liquidDamping = 0.04f;
    qe::PrefabRef waterSplashFX;
    std::shared_ptr<qe::AudioClip> sfx;
    qe::Ref<LevelManager> levelManager;
    float timeSinceSplash = 0.0f;
    float impactThreshold = 5.0f;

    void Fields(qe::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnTriggerEnter2D(qe::Collider2D* other) override;

    int wavePointCount() const { return wavePointCount_; }
    float wavePointStep() const { return wavePointStep_; }
    float wavePointRadius() const { return wavePointRadius_; }
    const std::vector<qe::Ref<qe::GameObject>>& wavePoints() const { return wavePoints_; }
    const std::shared_ptr<qe::MeshData>& mesh() const { return mesh_; }
    // Whether the surface is moving (the pool is on screen).
    bool waving() const { return waving_; }

private:
    void BuildMesh();
    void BuildSurfacePoints();
    void SetWaving(bool on);

    float wavePointStep_ = 0.7f;
    float wavePointRadius_ = 0.4f;
    int wavePointCount_ = 0;
    std::vector<qe::Ref<qe::GameObject>> wavePoints_;
    std::shared_ptr<qe::MeshData> mesh_;
    bool waving_ = false;
};

}  // namespace qx
