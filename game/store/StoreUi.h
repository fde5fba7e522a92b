#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"
#include "game/ui/MenuUi.h"

namespace qe {
class Animator;
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace qe

namespace qx {

// Layout pieces shared by the store, reward and dressing-room screens, in the
// HUD's visual language: dark rounded cards, pill buttons with a focus frame
// and a press squash, bold labels with a soft shadow, and a dimmed modal frame
// that pops in and out.
class StoreUi {
public:
    // Palette: the menu's, with the store's own opaque panel and card.
    static constexpr glm::vec4 Dim = MenuUi::Dim;
    static constexpr glm::vec4 Panel{0.07f, 0.09f, 0.13f, 0.94f};
    static constexpr glm::vec4 Card{0.13f, 0.16f, 0.23f, 1.0f};
    static constexpr glm::vec4 White = MenuUi::White;
    static constexpr glm::vec4 Muted = MenuUi::Muted;
    static constexpr glm::vec4 Accent = MenuUi::Accent;
    static constexpr glm::vec4 Green = MenuUi::Green;
    static constexpr glm::vec4 Blue = MenuUi::Blue;
    static constexpr glm::vec4 Red = MenuUi::Red;
    static constexpr glm::vec4 Gem = MenuUi::GemBlue;
    static constexpr glm::vec4 Gold = MenuUi::Gold;

    // A child placed at one anchor point.
    static qe::RectTransform* Rect(qe::GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                                   glm::vec2 position, glm::vec2 size);
    // A child filling its parent, inset by `inset` on every side.
    static qe::RectTransform* Fill(qe::GameObject* parent, const std::string& name, float inset = 0);
    // An image of one of the HUD's drawn shapes ("hud:round", "hud:gem", ...).
    static qe::Image* Shape(qe::GameObject* go, const std::string& shape, glm::vec4 color, bool raycast = false);
    static qe::GameObject* Icon(qe::GameObject* parent, const std::string& name, const std::string& shape,
                                glm::vec2 anchor, glm::vec2 position, float size, glm::vec4 color);
    static qe::Text* Label(qe::GameObject* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                           glm::vec2 pivot, glm::vec2 position, glm::vec2 size, float fontSize, qe::TextAlign align,
                           glm::vec4 color = White, bool bold = true);
    // A pill (or `shape`) button with a centred caption, a focus frame and
    // press feedback. An empty caption leaves the label out.
    static qe::Button* Button(qe::GameObject* parent, const std::string& name, const std::string& caption,
                              glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                              float fontSize = 26, const std::string& shape = "hud:pill");
    // A price: a coin or gem icon followed by the amount, centred in `size`.
    static qe::GameObject* PriceLabel(qe::GameObject* parent, const std::string& name, int64_t amount, bool gems,
                                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size, float fontSize = 26);

    // A full-screen overlay root under `parent` (a new top canvas without one):
    // a dim backdrop that blocks the screens below, and an animated window of
    // `size` in the middle. Returns the window; the overlay is its parent.
    static qe::GameObject* Overlay(qe::GameObject* parent, const std::string& name, glm::vec2 size, int sortingOrder);
    // Animates the window of an overlay out and then destroys the overlay;
    // `done` runs once it has gone.
    static void CloseOverlay(qe::GameObject* window, std::function<void()> done = nullptr);
    // A modal dialog over everything: a window with `title`, a content area
    // (returned) and one OK button at the bottom that closes it.
    static qe::GameObject* Modal(qe::GameObject* parent, const std::string& name, const std::string& title,
                                 glm::vec2 size, qe::Button** okButton = nullptr);
    // Shows a content picture ("Textures/Vehicles/hat_cap") on `image`, sized
    // to fit `box` with its own proportions; false when there is none.
    static bool Picture(qe::Image* image, const std::string& path, glm::vec2 box);
    // The top-level object of whatever screen `go` belongs to (its canvas root).
    static qe::GameObject* ScreenRoot(qe::GameObject* go);
};

}  // namespace qx
