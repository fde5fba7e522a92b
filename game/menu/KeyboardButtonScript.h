#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/menu/IKeyListener.h"

namespace qx {

// Presses the button on its object when one of `keys` goes down (a panel's
// Back button answers "escape"). With `consumeAllKeys` every other key is
// swallowed too while this listener is the top-most one.
class KeyboardButtonScript : public qe::Behaviour, public IKeyListener {
    QE_COMPONENT(KeyboardButtonScript)

    std::vector<std::string> keys;
    bool consumeAllKeys = true;

    KeyboardButtonScript() = default;
    KeyboardButtonScript(const KeyboardButtonScript&) = default;

    bool OnKeyDown(const std::string& key) override;
};

}  // namespace qx
