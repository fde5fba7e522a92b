/*
 * Keeps an advert button in step with its placement by polling. CheckState maps the placement's
 * state to an animator trigger and a clickable flag, on enabling and then every twelfth frame. A
 * click hands over to the manager, and the result comes back through onAdShown.
 */
#include "game/monetization/WatchAdButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/monetization/MonetizationManager.h"

namespace qx {

QE_REGISTER_COMPONENT(WatchAdButton);

void WatchAdButton::OnEnable() { CheckState(); }

void WatchAdButton::Update() {
    if (qe::Time::frameCount() % 12 == 0) CheckState();
}

void WatchAdButton::Apply(const char* trigger, bool clickable) {
    // The animator, button and bubble are each optional, and an animator without this parameter is
    // left alone.
    if (statusAnimator && statusAnimator->HasParameter(trigger)) statusAnimator->SetTrigger(trigger);
    if (button) button->interactable = clickable;
    if (bubble) bubble->SetActive(clickable);
}

void WatchAdButton::CheckState() {
    if (!qe::Application::isPlaying()) return;
    if (!MonetizationManager::IsSupported()) {
        Hide();
        return;
    }
    switch (MonetizationManager::GetState(placement)) {
        case PlacementState::Ready: Apply("Ready", true); break;
        case PlacementState::Waiting: Apply("Waiting", false); break;
        case PlacementState::NotAvailable: Apply("NotAvailable", false); break;
    }
}

void WatchAdButton::OnClick() {
    AudioManager::PlayClick();
    // The button can be destroyed while the advert plays; the reference then tests false and the
    // result is dropped.
    qe::Ref<WatchAdButton> self(this);
    // Blocks a second click until a later CheckState finds the placement Ready.
    if (button) button->interactable = false;
    MonetizationManager::Show(placement, [self](bool completed) {
        if (self) self->onAdShown.Invoke(completed);
    });
}

// CheckState does not undo this; Reset makes the target active again.
void WatchAdButton::Hide() {
    qe::GameObject* target = button ? button->gameObject() : gameObject();
    target->SetActive(false);
}

void WatchAdButton::Reset() {
    qe::GameObject* target = button ? button->gameObject() : gameObject();
    target->SetActive(true);
    CheckState();
}

void WatchAdButton::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, placement);
    QE_FIELD(v, statusAnimator);
    QE_FIELD(v, button);
    QE_FIELD(v, bubble);
}

}  // namespace qx
