#pragma once
#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Rect.h"

namespace qe {

class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

// The root of a UI tree. A root canvas covers the screen; with a reference
// resolution it scales its contents so that the reference fits (matching
// width, height or a mix). Every frame it fills a draw list with its graphics
// in hierarchy order and submits it. Camera-space canvases draw under every
// overlay canvas; within a mode, lower sort orders draw first.
class Canvas final : public Behaviour {
    QE_COMPONENT(Canvas)

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    glm::vec2 referenceResolution{0.0f, 0.0f};  // zero: constant pixel size
    float matchWidthOrHeight = 0.0f;            // 0 width, 1 height
    float constantScaleFactor = 1.0f;           // used without a reference resolution
    float planeDistance = 100.0f;               // camera-space canvases (kept for content)

    Canvas();
    Canvas(const Canvas& o);
    ~Canvas() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

    float scaleFactor() const;
    RectTransform* rectTransform() const;
    bool isRootCanvas() const;
    // Order key across canvases: camera space first, then by sorting order.
    int drawOrder() const;

    // Screen size in pixels (the UI system's).
    static glm::vec2 ScreenSize();

    // Per-graphic state while walking the tree in drawing order.
    struct WalkState {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        std::optional<Rect> clip;  // screen pixels
    };
    void Walk(const std::function<void(Graphic*, const WalkState&)>& visit) const;

    // Rebuilds the draw list from the graphics below.
    const DrawList& Build();
    const DrawList& drawList() const { return drawList_; }

private:
    DrawList drawList_;
};

}  // namespace qe
