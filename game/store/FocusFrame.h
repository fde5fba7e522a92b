#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace qx {

// Press and focus feedback of a button: its "Focus" frame is shown while the
// button has the keyboard or pad focus, and the button squashes a little
// while a pointer holds it down.
class FocusFrame : public qe::Behaviour {
    QE_COMPONENT(FocusFrame)

    qe::Ref<qe::Button> button;
    qe::Ref<qe::GameObject> frame;

    void Update() override;
    void OnDisable() override;
};

}  // namespace qx
