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
    static constexpr glm::vec4 Panel{0.07f, 0.09f, 0.13f, 0.82f};
    static constexpr glm::vec4 Card{0.11f, 0.13f, 0.19f, 0.97f};
    static constexpr glm::vec4 Dim{0.0f, 0.0f, 0.0f, 0.6f};
    static constexpr glm::vec4 White{1, 1, 1, 1};
    static constexpr glm::vec4 Muted{0.72f, 0.76f, 0.84f, 1};
    static constexpr glm::vec4 Accent{1.0f, 0.66f, 0.12f, 1};
    static constexpr glm::vec4 Green{0.27f, 0.74f, 0.33f, 1};
    static constexpr glm::vec4 Red{0.86f, 0.27f, 0.22f, 1};
    static constexpr glm::vec4 Blue{0.25f, 0.55f, 0.95f, 1};
    static constexpr glm::vec4 Gold{1.0f, 0.82f, 0.2f, 1};
    static constexpr glm::vec4 GemBlue{0.38f, 0.85f, 0.95f, 1};
    static constexpr glm::vec4 Locked{0.32f, 0.35f, 0.42f, 1};

    static qe::RectTransform* Rect(qe::GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                                   glm::vec2 pos, glm::vec2 size);
    static qe::RectTransform* Stretch(qe::GameObject* parent, const std::string& name);
    // A drawn HUD shape ("hud:round", "hud:pill", "hud:star", ...) on `go`;
    // an empty shape gives a plain rectangle of `color`.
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
    // Shows a content picture ("Textures/Vehicles/hat_cap") on `image`, sized
    // to fit `box` with its own proportions; false when there is none.
    static bool Picture(qe::Image* image, const std::string& path, glm::vec2 box);
};

}  // namespace qx
