/*
 * Declares a switch whose state changes go through one private Set(), with or without notifying
 * listeners. It belongs to its group's list only while enabled, so the group does not act on
 * disabled toggles.
 */
#pragma once
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/ISubmitHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiEvent.h"

namespace qe {

class ToggleGroup;

// An on/off switch; `graphic` (the check mark) is shown while on.
class Toggle final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    QE_COMPONENT(Toggle)

    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    UiEvent<bool> onValueChanged;

    Toggle() = default;
    // Copies the on state, but onValueChanged starts without listeners, as UiEvent copies do.
    Toggle(const Toggle&) = default;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    void SetGroup(ToggleGroup* g);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;
    void Fields(FieldVisitor& v) override;

private:
    // Lets the group call Set() to switch its toggles off.
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace qe
