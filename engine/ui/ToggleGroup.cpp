/*
 * Keeps the list of enabled toggles and switches the others off when one comes on. Toggles add and
 * remove themselves, and the group changes them through Toggle::Set(), so their listeners are
 * called.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Toggle.h"

namespace qe {

void ToggleGroup::RegisterToggle(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}
void ToggleGroup::UnregisterToggle(Toggle* t) { std::erase(toggles_, t); }

void ToggleGroup::NotifyToggleOn(Toggle* on) {
    // Iterates a copy, since a listener may enable or disable toggles and so change toggles_.
    auto list = toggles_;
    for (Toggle* t : list)
        if (t != on && t->isOn()) t->Set(false, true);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff() {
    bool keep = allowSwitchOff;
    // Lifted for the loop; otherwise Set() would refuse to switch off the last one.
    allowSwitchOff = true;
    auto list = toggles_;
    for (Toggle* t : list) t->Set(false, true);
    allowSwitchOff = keep;
}

void ToggleGroup::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, allowSwitchOff);
}

QE_REGISTER_COMPONENT(ToggleGroup);

}  // namespace qe
