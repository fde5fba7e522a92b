#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

// A point of an oil surface: what enters it moves it, and its springs make
// the wave. A falling body pushes it down with its own speed; a body
// skimming along lifts it by 0.15 of its horizontal speed.
class WaterPoint final : public qe::Behaviour {
    QE_COMPONENT(WaterPoint)

    void OnTriggerEnter2D(qe::Collider2D* other) override;
};

}  // namespace qx
