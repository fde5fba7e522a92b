#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

// Fades and grows a panel in each time it is shown (real time, so it also
// runs while the game is paused).
class PanelTransition : public qe::Behaviour {
    QE_COMPONENT(PanelTransition)

    float duration = 0.2f;
    float startScale = 0.94f;
    // Grow from `startScale` (dialogs) or only fade (full-screen panels).
    bool grow = true;

    void OnEnable() override;
    void Update() override;
    bool running() const { return elapsed_ < duration; }

private:
    void Apply(float t);
    float elapsed_ = 1e9f;
};

}  // namespace qx
