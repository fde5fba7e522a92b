#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Rect.h"

namespace qe {

class Canvas;
class Graphic;
class LayoutGroup;

// Keeps the enabled canvases, lays out their layout groups and, in the
// render phase, submits their draw lists (before the renderer draws them).
class UiSystem final : public Subsystem {
public:
    UiSystem() { live_ = this; }
    // The draw lists it submitted belong to its canvases: none outlive it.
    ~UiSystem() override {
        if (live_ == this) live_ = nullptr;
        DrawListQueue::Clear();
    }
    // The running UI system, or null.
    static UiSystem* live() { return live_; }

    // The drawing surface's size in pixels, unless one was set.
    glm::vec2 screenSize() const;
    // Fixes the size (tests, tools); a zero size follows the screen again.
    void SetScreenSize(glm::vec2 size) { screenSize_ = size; }
    // The window size the program was started with.
    static glm::vec2 DefaultScreenSize();

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    void Register(LayoutGroup* group);
    void Unregister(LayoutGroup* group);
    // Root canvases in drawing order (first drawn first).
    std::vector<Canvas*> SortedCanvases() const;

    // Applies every layout group (children before parents).
    void UpdateLayout();

    struct Hit {
        Graphic* graphic;
        bool interactable;
    };
    // Raycast targets under a screen point, topmost first; a canvas group
    // that does not block raycasts hides its subtree.
    std::vector<Hit> Raycast(glm::vec2 screenPoint);

    void Update() override;
    void Render() override;
    int order() const override { return -100; }

private:
    glm::vec2 screenSize_{0.0f};
    static inline UiSystem* live_ = nullptr;
    std::vector<Canvas*> canvases_;
    std::vector<LayoutGroup*> layoutGroups_;
};

}  // namespace qe
