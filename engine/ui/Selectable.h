#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/ISelectHandler.h"
#include "engine/ui/Rect.h"

namespace qe {

class Graphic;

// Base of the interactive widgets: state colour transitions of its target
// graphic (normal, highlighted, pressed, selected, disabled) and keyboard /
// game-pad navigation (automatic by position, or explicit neighbours).
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler {
public:
    enum class NavigationMode { None = 0, Automatic = 1, Explicit = 2 };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;
    NavigationMode navigation = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

    // Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    SelectionState currentState() const;
    Rect screenRect() const;
    // The neighbour in a direction, or null.
    Selectable* FindSelectable(MoveDirection dir) const;
    void Select();

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    Selectable() = default;
    Selectable(const Selectable& o);
    void Transition(bool instant);

    bool pointerInside_ = false, pointerDown_ = false, hasSelection_ = false;

private:
    glm::vec4 fadeFrom_{1.0f}, fadeTo_{1.0f};
    float fadeElapsed_ = 0, fadeLength_ = 0;
};

}  // namespace qe
