/*
 * Measures text, picks its font size and emits it as a TextRun for drawing. Populate() maps the
 * rectangle to the screen and asks resolvedFontSize() for a size; with bestFit that searches by
 * calling Measure() repeatedly. Measuring goes to the installed TextMeasurer or, without one, to
 * Estimate(), so the fitted size depends on which of them answers.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace qe {
namespace {
// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx), so a two-byte "é"
// counts once.
size_t CodePoints(const std::string& s, size_t begin, size_t end) {
    size_t n = 0;
    for (size_t i = begin; i < end && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

glm::vec2 Text::Estimate(const TextRun& run, float maxWidth) {
    const float glyph = 0.55f * run.size, lineHeight = 1.2f * run.size * run.lineSpacing;
    float widest = 0;
    int lines = 0;
    size_t start = 0;
    const std::string& s = run.text;
    while (true) {
        size_t nl = s.find('\n', start);
        size_t end = nl == std::string::npos ? s.size() : nl;
        // Greedy word wrapping of one paragraph.
        float line = 0;
        int paraLines = 1;
        size_t w = start;
        while (w < end) {
            size_t sp = s.find(' ', w);
            size_t wordEnd = (sp == std::string::npos || sp > end) ? end : sp;
            float word = glyph * static_cast<float>(CodePoints(s, w, wordEnd));
            // The joining space is added only after something on the line, so leading spaces take
            // no width.
            float withSpace = line > 0 ? line + glyph + word : word;
            if (run.wrap && maxWidth > 0 && line > 0 && withSpace > maxWidth) {
                widest = std::max(widest, line);
                ++paraLines;
                line = word;
            } else {
                line = withSpace;
            }
            // A word longer than the line breaks between glyphs.
            if (run.wrap && maxWidth >= glyph) {
                // With glyph 11 and maxWidth 50, 4 glyphs (44) fit: a word of 110 shrinks to 66,
                // then 22, adding two lines. The guard above makes `fit` at least one glyph, so
                // the loop ends.
                while (line > maxWidth + 1e-3f) {
                    float fit = std::floor(maxWidth / glyph) * glyph;
                    widest = std::max(widest, fit);
                    line -= fit;
                    ++paraLines;
                }
            }
            // Steps over the space; after the last word this passes `end` and stops the loop.
            w = wordEnd + 1;
        }
        widest = std::max(widest, line);
        lines += paraLines;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return {widest, lineHeight * static_cast<float>(lines)};
}

glm::vec2 Text::MeasureRun(const TextRun& run, float maxWidth) {
    if (TextMeasurer* m = TextMeasurer::current()) return m->Measure(run, maxWidth);
    return Estimate(run, maxWidth);
}

glm::vec2 Text::Measure(float size, float maxWidth) const {
    TextRun run;
    run.text = text;
    run.font = font;
    run.size = size;
    run.wrap = wrap;
    run.lineSpacing = lineSpacing;
    return MeasureRun(run, maxWidth);
}

float Text::resolvedFontSize() const {
    if (!bestFit) return fontSize;
    auto* rt = rectTransform();
    if (!rt) return fontSize;
    glm::vec2 box = rt->rect().size();
    // Passing 0 as the width turns wrapping off. The half unit of slack absorbs rounding in the
    // measured size.
    auto fits = [&](float s) {
        glm::vec2 m = Measure(s, wrap ? box.x : 0.0f);
        return m.x <= box.x + 0.5f && m.y <= box.y + 0.5f;
    };
    // Whole sizes, largest first, by bisection.
    int lo = static_cast<int>(std::floor(minSize)), hi = static_cast<int>(std::floor(std::max(minSize, maxSize)));
    // Tested first because the bisection below never returns its upper end.
    if (fits(static_cast<float>(hi))) return static_cast<float>(hi);
    // `hi` is known not to fit. From 10 to 40 with 23 the largest fit, it tries 25, 17, 21, 23 and
    // 24 and returns 23. If nothing fits, the result is the rounded-down minSize, and the text
    // overflows.
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (fits(static_cast<float>(mid))) lo = mid;
        else hi = mid;
    }
    return static_cast<float>(lo);
}

void Text::Populate(DrawList& list, float groupAlpha) {
    auto* rt = rectTransform();
    if (!rt || text.empty()) return;
    glm::mat3 m;
    Rect local = rt->rect(m);
    float scale = glm::length(glm::vec2(m[1]));  // the vertical axis sets the glyph size
    // The layout box on screen: the bounds of the rectangle's corners.
    glm::vec2 c0 = TransformPoint2D(m, local.min), c1 = TransformPoint2D(m, {local.min.x, local.max.y});
    glm::vec2 c2 = TransformPoint2D(m, local.max), c3 = TransformPoint2D(m, {local.max.x, local.min.y});
    Rect r{glm::min(glm::min(c0, c1), glm::min(c2, c3)), glm::max(glm::max(c0, c1), glm::max(c2, c3))};
    TextRun run;
    run.text = text;
    run.font = font;
    // The fit is found in canvas units and scaled afterwards: 24 at a scale of 1.5 draws at 36.
    // Outline width and shadow offset are scaled likewise to keep their proportions.
    run.size = resolvedFontSize() * scale;
    run.color = finalColor(groupAlpha);
    run.rectMin = r.min;
    run.rectMax = r.max;
    run.align = alignment;
    run.wrap = wrap;
    run.lineSpacing = lineSpacing;
    run.outlineColor = outlineColor * glm::vec4(1, 1, 1, groupAlpha);
    run.outlineWidth = outlineWidth * scale;
    run.shadowOffset = shadowOffset * scale;
    run.shadowColor = shadowColor * glm::vec4(1, 1, 1, groupAlpha);
    list.items.emplace_back(std::move(run));
}

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    QE_FIELD(v, text);
    QE_FIELD(v, font);
    QE_FIELD(v, fontSize);
    QE_FIELD(v, alignment);
    QE_FIELD(v, wrap);
    QE_FIELD(v, lineSpacing);
    QE_FIELD(v, bestFit);
    QE_FIELD(v, minSize);
    QE_FIELD(v, maxSize);
    QE_FIELD(v, outlineColor);
    QE_FIELD(v, outlineWidth);
    QE_FIELD(v, shadowOffset);
    QE_FIELD(v, shadowColor);
}

QE_REGISTER_COMPONENT(Text);

}  // namespace qe
