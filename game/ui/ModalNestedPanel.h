#pragma once
#include "engine/core/Behaviour.h"

namespace qx {

class ModalPanel;

// Sits on the animated child of a modal panel's object: the ends of that
// child's show and hide animations reach the panel through it (the Close
// countdown starts; the child is put away and the dismiss callback runs).
class ModalNestedPanel : public qe::Behaviour {
    QE_COMPONENT(ModalNestedPanel)

    ModalNestedPanel() = default;
    ModalNestedPanel(const ModalNestedPanel&) : qe::Behaviour() {}

    ModalPanel* modalPanel() const;
    void Awake() override;
    void OnShowAnimationEnd();
    void OnHideAnimationEnd();

private:
    qe::Ref<ModalPanel> modalPanel_;
};

}  // namespace qx
