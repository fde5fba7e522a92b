#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"

namespace qe {
class Canvas;
class RectTransform;
class Text;
}  // namespace qe

namespace qx {

// The few steps every screen built in code repeats: child objects, rect
// placement, a scaled screen canvas and plain labels.
class UiBuilder {
public:
    // A new object under `parent` (at the root without one).
    static qe::GameObject* Child(qe::GameObject* parent, const std::string& name);
    // Gives `go` a rect transform (or reuses its own) and places it.
    static qe::RectTransform* Place(qe::GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                                    glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
    // Makes `go` a full-screen canvas scaled to a 1280×720 reference.
    static qe::Canvas* ScreenCanvas(qe::GameObject* go, int sortingOrder = 0);
    // A label on `go` that lets pointers through; bold uses the bold face.
    static qe::Text* Label(qe::GameObject* go, const std::string& text, float size, qe::TextAlign align,
                           bool bold = false);
};

}  // namespace qx
