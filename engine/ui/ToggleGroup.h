#pragma once
#include <vector>

#include "engine/core/Behaviour.h"

namespace qe {

class Toggle;

// At most one of its toggles is on; with `allowSwitchOff` false, the one
// that is on cannot be switched off by clicking it.
class ToggleGroup final : public Behaviour {
    QE_COMPONENT(ToggleGroup)

    bool allowSwitchOff = false;

    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& o) : Behaviour(o), allowSwitchOff(o.allowSwitchOff) {}

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Switches every other toggle off.
    void NotifyToggleOn(Toggle* t);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();
    void Fields(FieldVisitor& v) override;

private:
    std::vector<Toggle*> toggles_;
};

}  // namespace qe
