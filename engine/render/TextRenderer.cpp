/*
 * Describes a block of world text and works out how much room it takes. Run states the text at a
 * fixed pixel size, PixelSize measures that run and remembers the answer, and WorldBounds aligns
 * the block around the origin and scales it to world units. PixelToWorld applies the same scale,
 * so changing fontSize needs no new measurement.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace qe {
namespace {
std::shared_ptr<Material> DefaultTextMaterial() {
    static auto m = Material::Create("Sprites/Default");
    return m;
}

// The row and column arithmetic needs a value within the enum; anything else counts as centred.
TextAlign Sanitised(TextAlign a) {
    int i = static_cast<int>(a);
    return i >= 0 && i <= static_cast<int>(TextAlign::LowerRight) ? a : TextAlign::MiddleCenter;
}

// Without a text engine: 0.6 em per character, 1.2 em per line.
glm::vec2 Estimate(const std::string& s, float em) {
    // "ab\ncde" at 64 pixels per em has 2 lines, the widest of 3 characters: 115.2 by 153.6.
    int lines = 1, column = 0, widest = 0;
    for (unsigned char c : s) {
        if (c == '\n') {
            ++lines;
            column = 0;
        } else if ((c & 0xC0) != 0x80) {  // count code points, not bytes
            widest = std::max(widest, ++column);
        }
    }
    return {0.6f * em * static_cast<float>(widest), 1.2f * em * static_cast<float>(lines)};
}
}  // namespace

TextRenderer::TextRenderer() {
    materials.push_back(DefaultTextMaterial());
    castShadows = false;
    receiveShadows = false;
}

void TextRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    QE_FIELD(v, text);
    QE_FIELD(v, font);
    QE_FIELD(v, fontSize);
    QE_FIELD(v, color);
    QE_FIELD(v, alignment);
    QE_FIELD(v, outlineWidth);
    QE_FIELD(v, outlineColor);
}

TextRun TextRenderer::Run() const {
    TextRun r;
    r.text = text;
    r.font = font;
    r.size = kLayoutPixels;
    r.color = color;
    r.align = Sanitised(alignment);
    r.wrap = false;
    return r;
}

glm::mat4 TextRenderer::PixelToWorld() const {
    float s = fontSize / kLayoutPixels;
    return glm::scale(transform()->localToWorldMatrix(), glm::vec3(s, s, 1.0f));
}

float TextRenderer::outlinePixels() const {
    // Written as negated comparisons so that NaN also ends here, as does a zero fontSize before
    // the division.
    if (!(outlineWidth > 0) || !(fontSize > 0)) return 0.0f;
    // Wider than half an em would smear the text into a blob.
    return std::min(outlineWidth / fontSize, 0.5f) * kLayoutPixels;
}

glm::vec2 TextRenderer::PixelSize() const {
    TextMeasurer* m = TextMeasurer::current();
    // The measurer is part of the check, so an estimate made without one is replaced as soon as
    // one is installed.
    if (hasMeasure_ && measuredBy_ == m && measuredText_ == text && measuredFont_ == font) return measured_;
    measured_ = m ? m->Measure(Run(), 0.0f) : Estimate(text, kLayoutPixels);
    measuredText_ = text;
    measuredFont_ = font;
    measuredBy_ = m;
    hasMeasure_ = true;
    return measured_;
}

bool TextRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    if (text.empty() || !std::isfinite(fontSize) || fontSize <= 0) return false;
    glm::vec2 size = PixelSize();
    if (size.x <= 0 || size.y <= 0) return false;
    int a = static_cast<int>(Sanitised(alignment));
    int col = a % 3, row = a / 3;
    // A centred block of 128 by 64 pixels gets left = -64 and top = 32; y points up here.
    float left = -size.x * (col == 0 ? 0.0f : col == 1 ? 0.5f : 1.0f);
    float top = row == 0 ? 0.0f : row == 1 ? size.y * 0.5f : size.y;
    // Glyphs may overhang their advance a little, and the outline goes round them.
    float pad = 0.15f * kLayoutPixels + outlinePixels();
    float s = fontSize / kLayoutPixels;
    glm::vec3 lo{(left - pad) * s, (top - size.y - pad) * s, 0.0f}, hi{(left + size.x + pad) * s, (top + pad) * s, 0.0f};
    return TransformBounds(lo, hi, min, max);
}

}  // namespace qe

QE_REGISTER_COMPONENT(qe::TextRenderer);
