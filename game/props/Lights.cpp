/*
 * Reacts to the first collision only: it records the lamp's whole hierarchy, spawns the effect,
 * then switches off and destroys the lamp.
 */
#include "game/props/Lights.h"

#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/props/PropEffects.h"

namespace qx {

QE_REGISTER_COMPONENT(Lights);

void Lights::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, smashHeadlightFX);
}

void Lights::OnCollisionEnter2D(const qe::Collision2D&) {
    if (smashed_) return;
    smashed_ = true;
    // Its hierarchy as it stands now.
    hierarchy_.clear();
    // Collects parents before children, starting with the lamp itself, which the loop below skips
    // so that it is switched off last.
    std::function<void(qe::Transform*)> collect = [&](qe::Transform* t) {
        hierarchy_.emplace_back(t);
        for (int i = 0; i < t->childCount(); ++i) collect(t->GetChild(i));
    };
    collect(transform());
    // The false spawns the glass effect upright, whatever the lamp's rotation.
    PropEffects::Spawn(smashHeadlightFX, *this, false);
    for (auto& t : hierarchy_)
        if (t && t.get() != transform()) t->gameObject()->SetActive(false);
    qe::Destroy(gameObject());
    gameObject()->SetActive(false);
}

}  // namespace qx
