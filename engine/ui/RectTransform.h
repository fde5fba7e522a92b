#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Rect.h"

namespace qe {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;

// The rectangle of a UI object, placed relative to its parent's rectangle.
// Anchors are fractions of the parent rectangle; the pivot is a fraction of
// this rectangle. Rotation and scale come from the object's Transform and
// turn about the pivot. Positions are in canvas units (pixels divided by the
// canvas scale factor).
class RectTransform final : public Component {
    QE_COMPONENT(RectTransform)

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    RectTransform() { StructureChanged(); }
    RectTransform(const RectTransform& o);
    ~RectTransform() override { StructureChanged(); }

    // Edges relative to the anchor corners.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    // Sets the size along one axis (0 x, 1 y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches to the parent with zero offsets.
    void Stretch();

    // The rectangle in its own local space (origin at the pivot).
    Rect rect() const;
    // The parent's local rectangle (the canvas area for a canvas's children).
    Rect parentRect() const;
    // Local (pivot origin) to screen pixels.
    glm::mat3 localToScreen() const;
    // rect() and localToScreen() together, for the price of one.
    Rect rect(glm::mat3& toScreen) const;
    // Bounds of the rectangle on screen, in pixels.
    Rect screenRect() const;
    // The four corners on screen: bottom-left, top-left, top-right, bottom-right.
    void GetScreenCorners(glm::vec2 out[4]) const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    glm::vec2 ScreenToLocal(glm::vec2 screenPoint) const;

    RectTransform* parentRectTransform() const;
    // The outermost canvas above (or on) this object, or null.
    Canvas* rootCanvas() const;

    void Fields(FieldVisitor& v) override;

    // Canvases and rectangles were added or removed somewhere: cached
    // look-ups of parents and canvases are redone.
    static void StructureChanged() { ++structureGeneration_; }
    // The canvas on this object, if any (cached).
    Canvas* ownCanvas() const;

    // Graphics, canvas groups or masks were added or removed somewhere.
    static void PartsChanged() { ++partsGeneration_; }
    // The UI parts on this object, in component order (cached).
    struct Parts {
        std::vector<CanvasGroup*> groups;
        RectMask* mask = nullptr;
        std::vector<Graphic*> graphics;
    };
    const Parts& parts() const;

    // Local (pivot origin) to the parent's local space, inside parent rectangle `parent`.
    glm::mat3 localToParentOf(const Rect& parent) const;

private:
    static inline uint64_t structureGeneration_ = 1;
    static inline uint64_t partsGeneration_ = 1;
    mutable uint64_t cachedPartsGeneration_ = 0;
    mutable Parts parts_;
    mutable uint64_t cachedGeneration_ = 0;
    mutable const Transform* cachedParent_ = nullptr;
    mutable Ref<RectTransform> cachedParentRect_;
    mutable Ref<Component> cachedCanvas_;  // a Canvas
    void Refresh() const;
};

// 2D affine helpers.
glm::vec2 TransformPoint2D(const glm::mat3& m, glm::vec2 p);

}  // namespace qe
