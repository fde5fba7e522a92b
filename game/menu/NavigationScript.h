#pragma once
#include <optional>

#include "engine/core/Behaviour.h"

namespace qx {

// Decides whether a screen keeps its key focus. Where the game is played
// with a remote or a keyboard (a TV box, the desktop build) arrows and the
// pad move a visible focus; on a touch-only phone or tablet every
// selectable below this object loses its navigation and nothing starts
// focused, so a stray arrow key moves nothing.
class NavigationScript : public qe::Behaviour {
    QE_COMPONENT(NavigationScript)

    NavigationScript() = default;
    NavigationScript(const NavigationScript&) = default;

    // True on a TV device, and wherever a keyboard is part of the platform.
    static bool KeepsFocus();
    // Tests stand in for a device with or without a keyboard.
    static inline std::optional<bool> keyboardOverride;

    void Awake() override;
};

}  // namespace qx
