#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace qe {

// A shaped text in its rectangle: wrapped at the rectangle's width when
// `wrap` is set; with `bestFit`, the largest size between `minSize` and
// `maxSize` that fits the rectangle.
class Text final : public Graphic {
    QE_COMPONENT(Text)

    std::string text;
    std::string font = "DejaVuSans";
    float fontSize = 24.0f;
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    float minSize = 10.0f;
    float maxSize = 40.0f;
    glm::vec4 outlineColor{0.0f};
    float outlineWidth = 0.0f;
    glm::vec2 shadowOffset{0.0f};
    glm::vec4 shadowColor{0, 0, 0, 0.5f};

    Text() = default;
    Text(const Text&) = default;

    // Size used for drawing (canvas units): `fontSize`, or the best fit.
    float resolvedFontSize() const;
    // Size of the text laid out at `size` in canvas units, wrapped at `maxWidth` when > 0.
    glm::vec2 Measure(float size, float maxWidth) const;
    glm::vec2 preferredSize() const { return Measure(fontSize, 0.0f); }

    // Measures with the renderer's measurer when one is installed, else estimates.
    static glm::vec2 MeasureRun(const TextRun& run, float maxWidth);
    // Rough measure: average glyph width 0.55 em, line height 1.2 em.
    static glm::vec2 Estimate(const TextRun& run, float maxWidth);

    void Populate(DrawList& list, float groupAlpha) override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace qe
