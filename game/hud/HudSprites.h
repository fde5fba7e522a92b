#pragma once
#include <string>

#include "engine/ui/UiSprite.h"

namespace qx {

// The HUD's plain shapes, drawn into small textures on first use and named
// "hud:<shape>": "hud:round" (a nine-slice rounded panel), "hud:pill",
// "hud:circle", "hud:ring", "hud:star", "hud:flag", "hud:clock", "hud:coin",
// "hud:fuel", "hud:pause", "hud:arrow", "hud:gem".
class HudSprites {
public:
    static bool IsShape(const std::string& name);
    // The shape's sprite; an unknown name gives a plain white square.
    static qe::UiSprite Get(const std::string& name);
};

}  // namespace qx
