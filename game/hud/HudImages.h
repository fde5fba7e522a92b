#pragma once
#include <string>

#include "engine/ui/UiSprite.h"

namespace qe {
class Graphic;
}

namespace qx {

// Sets what a UI image graphic shows; other graphics and null are ignored.
class HudImages {
public:
    // A content sprite path, or one of the HUD's drawn shapes ("hud:star").
    static void SetSprite(qe::Graphic* graphic, const std::string& sprite);
    static void SetSprite(qe::Graphic* graphic, const qe::UiSprite& sprite);
    static void SetFill(qe::Graphic* graphic, float fillAmount);
};

}  // namespace qx
