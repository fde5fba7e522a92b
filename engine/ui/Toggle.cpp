/*
 * Switches a check mark on and off and keeps the toggle in step with its group. Clicks and submits
 * both reach Set(), which applies the group's rule, stores the value, updates the graphic and then
 * notifies listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace qe {

void Toggle::Awake() { Selectable::Awake(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (group) {
        // Registering comes first: the group's other toggles may only switch off if
        // ActiveToggles() already lists this one.
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (group) group->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (group) group->UnregisterToggle(this);
    group = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (value == isOn_) return;
    // The last toggle on in a group that must keep one stays on.
    if (!value && group && group->isActiveAndEnabled() && !group->allowSwitchOff && isActiveAndEnabled()) {
        bool otherOn = false;
        for (Toggle* t : group->ActiveToggles())
            if (t != this) otherOn = true;
        if (!otherOn) return;
    }
    isOn_ = value;
    // isOn_ is already set here, so the toggles being switched off find another one on.
    if (value && group && isActiveAndEnabled()) group->NotifyToggleOn(this);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(value);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) { OnSubmit(); }

void Toggle::OnSubmit() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    QE_FIELD(v, graphic);
    QE_FIELD(v, group);
    // Visited directly, so a value written here bypasses Set(); OnEnable() then aligns the graphic
    // and group.
    VisitField(v, "isOn", isOn_);
}

QE_REGISTER_COMPONENT(Toggle);

}  // namespace qe
