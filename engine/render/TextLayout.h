#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace qe {

// Shaped, wrapped text: glyph pen positions from the top-left of the block
// (x right, y down to each line's baseline), in pixels.
struct TextLayout {
    struct Glyph {
        int font;          // index in the text engine's font list
        uint32_t index;    // glyph index in that font
        glm::vec2 pen;
        int line;
    };
    std::vector<Glyph> glyphs;
    std::vector<float> lineWidths;
    glm::vec2 size{0.0f};
    float lineHeight = 0.0f;
    float ascender = 0.0f;
    int pixelSize = 0;
};

}  // namespace qe
