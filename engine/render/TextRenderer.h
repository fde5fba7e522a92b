#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace qe {

// Text drawn in the world, in the object's x-y plane: shaped like UI text but
// sorted and depth-tested with the scene's sprites, so nearer things hide it.
// Laid out at a fixed pixel size and scaled so one em is `fontSize` world
// units. `alignment` places the block around the object's origin (the middle
// of the block by default).
class TextRenderer final : public Renderer {
    QE_COMPONENT(TextRenderer)

    TextRenderer();
    TextRenderer(const TextRenderer&) = default;

    std::string text;                       // UTF-8; '\n' breaks lines
    std::string font = "DejaVuSans";        // content font name (Fonts/<name>)
    float fontSize = 0.4f;                  // world units per em
    glm::vec4 color{1.0f};
    TextAlign alignment = TextAlign::MiddleCenter;
    float outlineWidth = 0.0f;              // world units; 0: no outline
    glm::vec4 outlineColor{0, 0, 0, 1};

    // Glyphs are laid out at this size in pixels, then scaled to `fontSize`.
    static constexpr float kLayoutPixels = 64.0f;

    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    Kind kind() const override { return Kind::Text; }
    void Fields(FieldVisitor& v) override;

    // The run handed to the text engine: laid out in layout pixels around (0, 0).
    TextRun Run() const;
    // Layout pixels to world space.
    glm::mat4 PixelToWorld() const;
    // Outline offset in layout pixels.
    float outlinePixels() const;
    // Size of the text block in layout pixels: measured with the installed
    // measurer, else estimated.
    glm::vec2 PixelSize() const;

private:
    // The last measure, kept while text and font stay the same.
    mutable std::string measuredText_, measuredFont_;
    mutable const TextMeasurer* measuredBy_ = nullptr;
    mutable glm::vec2 measured_{0.0f};
    mutable bool hasMeasure_ = false;
};

}  // namespace qe
