/*
 * Strips key navigation and focus from a screen once, in Awake, unless KeepsFocus says the device
 * is used with keys.
 */
#include "game/menu/NavigationScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/platform/AndroidHelper.h"

namespace qx {

QE_REGISTER_COMPONENT(NavigationScript);

namespace {
// Android phones and tablets are touch first; the desktop build always has keys.
bool KeyboardPlatform() {
#ifdef __ANDROID__
    return false;
#else
    return true;
#endif
}
}  // namespace

bool NavigationScript::KeepsFocus() {
    // A TV answers first, so setting keyboardOverride to false has no effect there.
    if (AndroidHelper::isAndroidTV()) return true;
    return keyboardOverride.value_or(KeyboardPlatform());
}

void NavigationScript::Awake() {
    if (KeepsFocus()) return;
    for (qe::Selectable* s : gameObject()->GetComponentsInChildren<qe::Selectable>(true))
        s->navigation = qe::Selectable::NavigationMode::None;
    if (auto* events = qe::EventSystem::current()) {
        // Both need clearing: one is the default focus, the other the focus already held.
        events->firstSelectedGameObject = nullptr;
        events->SetSelectedGameObject(nullptr);
    }
}

}  // namespace qx
