/*
 * Ties a component to the language-changed notification while it is enabled, and refreshes it once
 * on enabling.
 */
#include "game/localization/LocalizedBehaviour.h"

#include "game/localization/LanguageManager.h"
#include "game/localization/Localization.h"

namespace qx {

void LocalizedBehaviour::Awake() { language = &LanguageManager::Instance(); }

void LocalizedBehaviour::OnEnable() {
    // Drops an earlier registration, so that a repeated enable does not make the component update
    // twice per change.
    if (handlerId_) Localization::RemoveOnLanguageChanged(handlerId_);
    // The handle keeps a destroyed component from being called.
    qe::Ref<LocalizedBehaviour> self(this);
    handlerId_ = Localization::AddOnLanguageChanged([self] {
        if (self) self->OnLanguageChanged();
    });
    // Catches up with changes made while the component was disabled, when no handler was
    // registered.
    OnLanguageChanged();
}

void LocalizedBehaviour::OnDisable() {
    if (handlerId_) Localization::RemoveOnLanguageChanged(handlerId_);
    handlerId_ = 0;
}

}  // namespace qx
