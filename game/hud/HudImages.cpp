/*
 * Changes the sprite or fill of a graphic when it is an Image; null and other graphics are left
 * untouched.
 */
#include "game/hud/HudImages.h"

#include "engine/ui/Image.h"
#include "game/hud/HudSprites.h"

namespace qx {

void HudImages::SetSprite(qe::Graphic* graphic, const std::string& sprite) {
    auto* image = dynamic_cast<qe::Image*>(graphic);
    // An empty name keeps the current sprite.
    if (!image || sprite.empty()) return;
    // Shape names are resolved through HudSprites first; other names are stored as given.
    if (HudSprites::IsShape(sprite)) image->SetSprite(HudSprites::Get(sprite));
    else image->sprite = sprite;
}

void HudImages::SetSprite(qe::Graphic* graphic, const qe::UiSprite& sprite) {
    if (auto* image = dynamic_cast<qe::Image*>(graphic)) image->SetSprite(sprite);
}

void HudImages::SetFill(qe::Graphic* graphic, float fillAmount) {
    if (auto* image = dynamic_cast<qe::Image*>(graphic)) image->fillAmount = fillAmount;
}

}  // namespace qx
