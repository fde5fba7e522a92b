#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Toggle.h"

namespace qx {

// A "more" toggle that slides a row of extra options in and out: the
// animator's bool "On" follows the toggle, which starts off each time the
// screen shows it.
class MoreOptions : public qe::Behaviour {
    QE_COMPONENT(MoreOptions)

    qe::Ref<qe::Animator> panelAnimator;
    qe::Ref<qe::Toggle> button;

    MoreOptions() = default;
    MoreOptions(const MoreOptions& o) : qe::Behaviour(o), panelAnimator(o.panelAnimator), button(o.button) {}

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnToggle(bool on);
    void Fields(qe::FieldVisitor& v) override;

private:
    void Hook();
    bool listening_ = false;
};

}  // namespace qx
