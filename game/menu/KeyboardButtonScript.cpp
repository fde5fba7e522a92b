/*
 * Turns a listed key into a press of the button on the same object; an unlisted key or a button
 * that can't be pressed returns consumeAllKeys instead.
 */
#include "game/menu/KeyboardButtonScript.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace qx {

QE_REGISTER_COMPONENT(KeyboardButtonScript);

bool KeyboardButtonScript::OnKeyDown(const std::string& key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) return consumeAllKeys;
    auto* button = gameObject()->GetComponent<qe::Button>();
    if (!button || !button->IsInteractable()) return consumeAllKeys;
    button->Press();
    return true;
}

}  // namespace qx
