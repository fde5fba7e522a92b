#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/ContentStore.h"

namespace qx {

class LevelManager;

// A pumpkin by the track: it starts to simulate when it comes into view and
// smashes on one hard hit or on the second firm one; hits off screen do not count.
class PumpkinSmash final : public qe::Behaviour {
    QE_COMPONENT(PumpkinSmash)

    qe::PrefabRef spawnTemplate;
    qe::Ref<LevelManager> levelManager;
    std::shared_ptr<qe::AudioClip> sfx;
    // Squared relative speed that smashes at once.
    float destroyVelocety = 250.0f;

    void Fields(qe::FieldVisitor& v) override;
    void OnBecameVisible() override;
    void OnCollisionEnter2D(const qe::Collision2D& collision) override;
    // The reaction to a hit at squared relative speed `s` (while visible).
    void Hit(float s);

    int hits() const { return hits_; }

private:
    void Smash();
    int hits_ = 0;
    bool smashed_ = false;
};

}  // namespace qx
