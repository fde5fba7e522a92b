#include "game/ui/MoreOptions.h"

#include "engine/core/ComponentRegistry.h"
#include "game/audio/AudioManager.h"

namespace qx {

QE_REGISTER_COMPONENT(MoreOptions);

void MoreOptions::Fields(qe::FieldVisitor& v) {
    qe::Behaviour::Fields(v);
    QE_FIELD(v, panelAnimator);
    QE_FIELD(v, button);
}

void MoreOptions::Awake() { Hook(); }

// Listens to the toggle once it is known (a builder sets it after adding this).
void MoreOptions::Hook() {
    if (!button || listening_) return;
    listening_ = true;
    qe::Ref<MoreOptions> self(this);
    button->onValueChanged.AddListener([self](bool on) {
        if (self) self->OnToggle(on);
    });
}

void MoreOptions::OnEnable() {
    Hook();
    if (button) button->SetIsOn(false);
}

void MoreOptions::Start() { OnEnable(); }

void MoreOptions::OnToggle(bool on) {
    AudioManager::PlayClick();
    if (panelAnimator) panelAnimator->SetBool("On", on);
}

}  // namespace qx
