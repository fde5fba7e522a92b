/*
 * Locks a button for a number of seconds and draws the time left as a number and a ring.
 * SetupTimer must come before StartTimer: it stores the delay and sets the starting look, and
 * StartTimer only lets Update count. At zero, Update stops itself and EndCountdown unlocks the
 * button and starts the coroutine that grows the X.
 */
#include "game/ui/CloseButtonTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace qx {

QE_REGISTER_COMPONENT(CloseButtonTimer);

namespace {
void Rotate(const qe::Ref<qe::GameObject>& go, float degrees) {
    if (go) go->transform()->SetLocalEulerAngles({0, 0, degrees});
}
void Scale(const qe::Ref<qe::GameObject>& go, float s) {
    if (go) go->transform()->SetLocalScale({s, s, s});
}
void Active(const qe::Ref<qe::GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

void CloseButtonTimer::SetupTimer(float delay) {
    delayTime = time = delay;
    animate = false;
    // Without a delay the finished look is set directly, and StartTimer will then start nothing.
    if (delay <= 0) {
        Active(imageX, true);
        Scale(imageX, 1);
        if (timerText) timerText->gameObject()->SetActive(false);
        Scale(circleA, 1);
        Rotate(circleB, 180);
        if (button) button->interactable = true;
        Active(mask, false);
        return;
    }
    Active(imageX, false);
    Scale(imageX, 0);
    if (timerText) {
        timerText->gameObject()->SetActive(true);
        timerText->transform()->SetLocalScale({1, 1, 1});
    }
    Rotate(circleB, 0);
    if (button) button->interactable = false;
    Active(mask, true);
    DrawRing();
}

void CloseButtonTimer::StartTimer() { animate = delayTime > 0; }

void CloseButtonTimer::Update() {
    if (!animate) return;
    // Unscaled time keeps the countdown running while the game is paused; the clamp makes the last
    // frame land exactly on zero.
    time = std::clamp(time - qe::Time::unscaledDeltaTime(), 0.0f, delayTime);
    DrawRing();
    if (time <= 0) {
        // Cleared first, so the end runs once for each countdown.
        animate = false;
        EndCountdown();
    }
}

// The seconds are rounded up, so 2.1 shows as 3 and 0 appears only at the end. The angle falls
// from 360 to 0, and each half ring turns through 180 degrees of it. With a delay of 4, 3 s left
// is 270 degrees and puts circleA at -90; 1 s left is 90 degrees, so circleA rests at -180 and
// circleB stands at -90.
void CloseButtonTimer::DrawRing() {
    if (timerText) timerText->text = std::to_string(static_cast<int>(std::ceil(time)));
    float a = delayTime > 0 ? time / delayTime * 360.0f : 0.0f;
    if (a > 180) {
        Rotate(circleA, a - 360);
    } else {
        Rotate(circleA, -180);
        Active(mask, false);
        Rotate(circleB, std::max(a - 180, -180.0f));
    }
}

void CloseButtonTimer::EndCountdown() {
    scale = 0;
    Active(imageX, true);
    Rotate(circleB, 180);
    Scale(circleA, 0);
    if (button) button->interactable = true;
    StartCoroutine(GrowX());
}

qe::Routine CloseButtonTimer::GrowX() {
    while (scale < 1) {
        co_await qe::WaitForSecondsRealtime{step};
        scale = std::min(1.0f, scale + 0.05f);
        float s = scale - 1;
        // An ease-out curve that rises past 1 before settling. Growth stops at the first value of
        // 1 or more: scale 0.35 gives about 0.98, and the next step, 0.40, gives about 1.03 and
        // ends the loop.
        float e = 1 + s * s * (1.70158f + 2.70158f * s);
        Scale(circleA, e);
        Scale(imageX, e);
        // The number shrinks by as much as the X grows.
        if (timerText) timerText->transform()->SetLocalScale(glm::vec3(1) - imageX->transform()->localScale());
        if (e >= 1) break;
    }
}

}  // namespace qx
