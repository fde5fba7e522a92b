#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace qe {

class Material;

// Screen-space 2D drawing handed from the UI toolkit to the renderer, in
// drawing order. Coordinates are pixels with the origin at the bottom-left of
// the window, y up.
struct DrawQuad {
    glm::vec2 corners[4];            // bottom-left, top-left, top-right, bottom-right
    glm::vec2 uvs[4]{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    glm::vec4 color{1.0f};
    uint32_t texture = 0;            // renderer texture id; 0 is plain white
    const Material* material = nullptr;  // null: the default UI material
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };

struct TextRun {
    std::string text;                // UTF-8
    std::string font = "DejaVuSans"; // content font name (Fonts/<name>)
    float size = 24.0f;              // pixels
    glm::vec4 color{1.0f};
    glm::vec2 rectMin{0.0f}, rectMax{0.0f};  // layout box
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    glm::vec4 outlineColor{0.0f};    // alpha 0: no outline
    float outlineWidth = 0.0f;
    glm::vec2 shadowOffset{0.0f};    // zero: no shadow
    glm::vec4 shadowColor{0, 0, 0, 0.5f};
};

// Clips the items that follow to a rectangle until the next ClipRect (an
// empty rectangle ends clipping).
struct ClipRect {
    glm::vec2 min{0.0f}, max{0.0f};
};

using DrawItem = std::variant<DrawQuad, TextRun, ClipRect>;

struct DrawList {
    int sortOrder = 0;
    std::vector<DrawItem> items;
    void Clear() { items.clear(); }
};

// Measures shaped text; the renderer installs one. Without it, callers fall
// back to an estimate.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Size in pixels of `run.text` laid out at `run.size`, wrapped at `maxWidth` when > 0.
    virtual glm::vec2 Measure(const TextRun& run, float maxWidth) = 0;
    static TextMeasurer* current();
    static void SetCurrent(TextMeasurer* measurer);
};

// Where the UI toolkit hands its lists each frame; the renderer draws every
// submitted list above the 3D scene in sortOrder, then clears them.
class DrawListQueue {
public:
    static void Submit(const DrawList* list);
    static const std::vector<const DrawList*>& submitted();
    static void Clear();
};

}  // namespace qe
