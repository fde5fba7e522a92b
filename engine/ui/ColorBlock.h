#pragma once
#include <glm/glm.hpp>

#include "engine/core/FieldVisitor.h"

namespace qe {

// Tints of a selectable's target graphic in each state.
struct ColorBlock {
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds of real time

    void Fields(FieldVisitor& v) {
        QE_FIELD(v, normalColor);
        QE_FIELD(v, highlightedColor);
        QE_FIELD(v, pressedColor);
        QE_FIELD(v, selectedColor);
        QE_FIELD(v, disabledColor);
        QE_FIELD(v, colorMultiplier);
        QE_FIELD(v, fadeDuration);
    }
};

}  // namespace qe
