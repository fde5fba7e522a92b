#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "game/level/LevelRect.h"

namespace qx {

class LevelManager;

// A body of water: pushes what enters up a little and slows it down
// (an area effector on its trigger), splashes when something falls in fast
// enough, and draws its box.
class WaterScript final : public qe::Behaviour {
    QE_COMPONENT(WaterScript)

    LevelRect rect;
    float width = 2.1f;
    std::shared_ptr<qe::Material> material;
    float forceMagnitude = 0.15f;
    float drag = 0.75f;
    qe::PrefabRef waterSplashFX;
    std::shared_ptr<qe::AudioClip> sfx;
    qe::Ref<LevelManager> levelManager;
    // The time from which the next splash is allowed.
    float timeSinceSplash = 0.0f;
    // Least squared speed that splashes.
    float impactThreshold = 5.0f;

    void Fields(qe::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter2D(qe::Collider2D* other) override;

    const std::shared_ptr<qe::MeshData>& mesh() const { return mesh_; }

private:
    std::shared_ptr<qe::MeshData> mesh_;
};

}  // namespace qx
