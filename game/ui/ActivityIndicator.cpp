/*
 * Fades a busy overlay in and out and keeps a single instance of it across scenes. Show and Hide
 * only set the state; Update then moves the alpha towards it frame by frame, runs the callback at
 * full alpha and switches the canvas off at zero. The fade uses unscaled time, so it goes on while
 * the game's time is slowed or stopped.
 */
#include "game/ui/ActivityIndicator.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace qx {

QE_REGISTER_COMPONENT(ActivityIndicator);

qe::Ref<ActivityIndicator> ActivityIndicator::_instance;

void ActivityIndicator::Awake() {
    // A second instance removes itself before it can replace the first one.
    if (_instance && _instance.get() != this) {
        qe::Destroy(gameObject());
        return;
    }
    _instance = this;
    qe::DontDestroyOnLoad(gameObject());
}

void ActivityIndicator::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the instance in use.
    if (_instance.get() == this) _instance = nullptr;
}

void ActivityIndicator::Show(std::function<void()> callback) {
    ActivityIndicator* self = instance();
    // With no overlay to wait for, the callback runs at once, so the caller's work still goes
    // ahead.
    if (!self) {
        if (callback) callback();
        return;
    }
    self->showCallback_ = std::move(callback);
    if (self->canvas) self->canvas->SetActive(true);
    self->loaded_ = false;
}

void ActivityIndicator::Hide() {
    if (ActivityIndicator* self = instance()) self->loaded_ = true;
}

// The appear and disappear fades; their ends run the callback and hide the canvas.
void ActivityIndicator::Update() {
    if (!canvas || !canvas->activeSelf()) return;
    // With fadeTime 0.2 and a frame of 0.05 s the step is 0.25, so a full fade takes four frames;
    // a fadeTime of zero or less finishes in one.
    float step = fadeTime > 0 ? qe::Time::unscaledDeltaTime() / fadeTime : 1.0f;
    float before = alpha_;
    alpha_ = std::clamp(alpha_ + (loaded_ ? -step : step), 0.0f, 1.0f);
    if (auto* group = canvas->GetComponent<qe::CanvasGroup>()) group->alpha = alpha_;
    if (!loaded_ && before < 1 && alpha_ >= 1 && showCallback_) {
        // The member is emptied before the call, so the callback runs once and may itself call
        // Show with a new one.
        auto callback = std::exchange(showCallback_, nullptr);
        callback();
    }
    if (loaded_ && alpha_ <= 0) canvas->SetActive(false);
}

}  // namespace qx
