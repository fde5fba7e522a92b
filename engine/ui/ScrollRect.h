#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IScrollHandler.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace qe {

class RectTransform;

// Moves its `content` inside its `viewport` by dragging or the mouse wheel,
// with inertia after release and an elastic pull back when dragged past the
// content's edges. When the selection moves (keys, game pad) to an item of
// the content that is not fully in view, the content scrolls to show it.
// Motion runs on real time. Snapping to items is left to the game (it can
// read `velocity` and set `normalizedPosition`).
class ScrollRect final : public Behaviour, public IDragHandler, public IScrollHandler {
    QE_COMPONENT(ScrollRect)

    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;        // seconds to settle back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 40.0f;  // canvas units per wheel step
    bool followSelection = true;
    UiEvent<glm::vec2> onValueChanged;

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o);

    glm::vec2 velocity{0.0f};  // canvas units per second
    bool dragging() const { return dragging_; }

    // 0 to 1 per axis: x from the left, y from the bottom.
    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 value);
    void StopMovement() { velocity = {0, 0}; }

    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e, glm::vec2 delta) override;
    void LateUpdate() override;
    void Fields(FieldVisitor& v) override;

private:
    RectTransform* view() const;
    Rect viewBounds() const;
    Rect contentBounds() const;  // in the viewport's local space
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 position);
    glm::vec2 ToViewLocal(glm::vec2 screen) const;

    bool dragging_ = false;
    glm::vec2 pointerStart_{0.0f}, contentStart_{0.0f}, previousPosition_{0.0f};
    bool hasPrevious_ = false;
    Ref<GameObject> lastSelected_;
    void RevealSelection();
};

}  // namespace qe
