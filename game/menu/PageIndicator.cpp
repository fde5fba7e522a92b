/*
 * Turns the selected and highlighted flags into a dot's colour and scale, recomputing both
 * whenever either flag is set.
 */
#include "game/menu/PageIndicator.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"

namespace qx {

QE_REGISTER_COMPONENT(PageIndicator);

void PageIndicator::SetHighlighted(bool value) {
    highlighted_ = value;
    Apply();
}

void PageIndicator::SetSelected(bool value) {
    selected_ = value;
    Apply();
}

void PageIndicator::Apply() {
    if (dot) dot->color = selected_ ? glm::vec4(1, 0.82f, 0.2f, 1) : glm::vec4(1, 1, 1, 0.45f);
    // The highlight counts only on a selected dot: 1.5 with it, 1.25 without, and 1 for an
    // unselected dot.
    float s = selected_ ? (highlighted_ ? 1.5f : 1.25f) : 1.0f;
    transform()->SetLocalScale({s, s, 1});
}

}  // namespace qx
