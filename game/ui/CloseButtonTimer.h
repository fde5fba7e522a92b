#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Button.h"

namespace qx {

// A Close button held back by a countdown: a ring of two half rings runs
// down around the seconds left, then the X pops in and the button works.
class CloseButtonTimer : public qe::Behaviour {
    QE_COMPONENT(CloseButtonTimer)

    float delayTime = 0, time = 0;
    bool animate = false;
    float step = 1.0f / 600.0f;
    float scale = 1;
    qe::Ref<qe::Button> button;
    qe::Ref<qe::Text> timerText;
    qe::Ref<qe::GameObject> imageX, circleA, circleB, mask;

    CloseButtonTimer() = default;
    CloseButtonTimer(const CloseButtonTimer& o) = default;

    void SetupTimer(float delay);
    void StartTimer();
    void Update() override;

private:
    void DrawRing();
    void EndCountdown();
    qe::Routine GrowX();
};

}  // namespace qx
