/*
 * Sets the sprite named by `shape` on waking, and exposes that name as a field for content
 * documents.
 */
#include "game/store/ShapeImage.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "game/hud/HudSprites.h"

namespace qx {

QE_REGISTER_COMPONENT(ShapeImage);

void ShapeImage::Awake() {
    auto* image = GetComponent<qe::Image>();
    if (!image || shape.empty()) return;
    image->SetSprite(HudSprites::Get(shape));
    // Sliced drawing keeps the rounded corners undistorted at different sizes.
    if (shape == "hud:round" || shape == "hud:pill") image->type = qe::Image::Type::Sliced;
}

void ShapeImage::Fields(qe::FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, shape);
}

}  // namespace qx
