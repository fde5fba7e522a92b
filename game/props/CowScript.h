#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/ContentStore.h"

namespace qx {

class LevelManager;

// A cow standing by the track: it simulates once in view and bursts on its
// eighth contact of any kind.
class CowScript final : public qe::Behaviour {
    QE_COMPONENT(CowScript)

    static constexpr int contactsToBreak = 8;

    qe::PrefabRef spawnTemplate;
    qe::Ref<LevelManager> levelManager;
    std::shared_ptr<qe::AudioClip> sfx;

    void Fields(qe::FieldVisitor& v) override;
    void OnBecameVisible() override;
    void OnCollisionEnter2D(const qe::Collision2D& collision) override;

    int contacts() const { return contacts_; }

private:
    int contacts_ = 0;
};

}  // namespace qx
