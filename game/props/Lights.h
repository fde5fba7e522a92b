#pragma once
#include "engine/core/Behaviour.h"
#include "engine/platform/ContentStore.h"

namespace qx {

// Lamps by the track that go dark for good at the first knock: the smashed-
// glass effect, then the whole lamp is gone.
class Lights final : public qe::Behaviour {
    QE_COMPONENT(Lights)

    qe::PrefabRef smashHeadlightFX;

    void Fields(qe::FieldVisitor& v) override;
    void OnCollisionEnter2D(const qe::Collision2D& collision) override;

    bool smashed() const { return smashed_; }

private:
    std::vector<qe::Ref<qe::Transform>> hierarchy_;
    bool smashed_ = false;
};

}  // namespace qx
