#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/ContentStore.h"

namespace qx {

class LevelManager;

// A fence or wall in the background the vehicle can break through: a fast
// entry into its trigger breaks it at once, a firm one the second time, and
// whatever broke it is pushed back a little.
class CrushableBgObject final : public qe::Behaviour {
    QE_COMPONENT(CrushableBgObject)

    qe::PrefabRef spawnTemplate;
    std::shared_ptr<qe::AudioClip> sfx;
    qe::Ref<LevelManager> levelManager;

    void Fields(qe::FieldVisitor& v) override;
    void OnTriggerEnter2D(qe::Collider2D* other) override;

    bool destroyed() const { return destroyed_; }
    int hits() const { return hits_; }

private:
    void Crush(qe::Collider2D* other, const glm::vec2& d);
    int hits_ = 0;
    bool destroyed_ = false;
};

}  // namespace qx
