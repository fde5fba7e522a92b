#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"

namespace qe {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace qe

namespace qx {

// Builders and the palette shared by the menu screens: the HUD's rounded
// panels, pills, icons and shadowed bold labels, so menus and HUD look alike.
class MenuUi {
public:
    static const glm::vec4 Panel, Card, Dim, White, Muted, Accent, Green, Red, Blue, Gold, GemBlue, Locked;

    static qe::RectTransform* Rect(qe::GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                                   glm::vec2 pos, glm::vec2 size);
    static qe::RectTransform* Stretch(qe::GameObject* parent, const std::string& name);
    // A drawn HUD shape ("hud:round", "hud:pill", "hud:star", ...) on `go`.
    static qe::Image* Shape(qe::GameObject* go, const std::string& shape, glm::vec4 color, bool raycast = false);
    static qe::GameObject* Panel_(qe::GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                                  glm::vec2 pos, glm::vec2 size, glm::vec4 color, const std::string& shape = "hud:round");
    static qe::GameObject* Icon(qe::GameObject* parent, const std::string& name, const std::string& shape,
                                glm::vec2 anchor, glm::vec2 pos, float size, glm::vec4 color);
    static qe::Text* Label(qe::GameObject* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                           glm::vec2 pivot, glm::vec2 pos, glm::vec2 size, float fontSize, qe::TextAlign align,
                           glm::vec4 color = White, bool bold = true);
    // A label that shrinks to fit its box (long German or Russian words).
    static qe::Text* FitLabel(qe::GameObject* parent, const std::string& name, const std::string& text,
                              glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size, float fontSize,
                              qe::TextAlign align, glm::vec4 color = White, bool bold = true);
    // A pill button with press feedback and a focus ring; `text` may be empty.
    static qe::Button* Button(qe::GameObject* parent, const std::string& name, const std::string& text,
                              glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size, glm::vec4 color,
                              float fontSize = 26, const std::string& shape = "hud:pill");
    // A full-screen dimmer that catches pointers behind an overlay.
    static qe::GameObject* Dimmer(qe::GameObject* parent, const std::string& name);
};

}  // namespace qx
