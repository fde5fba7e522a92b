/*
 * Passes the end of a child's show and hide animations on to the modal panel of its parent object,
 * found in Awake.
 */
#include "game/ui/ModalNestedPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/ui/ModalPanel.h"

namespace qx {

QE_REGISTER_COMPONENT(ModalNestedPanel);

ModalPanel* ModalNestedPanel::modalPanel() const { return modalPanel_.get(); }

void ModalNestedPanel::Awake() {
    qe::Transform* parent = transform()->parent();
    modalPanel_ = parent ? parent->gameObject()->GetComponent<ModalPanel>() : nullptr;
}

void ModalNestedPanel::OnShowAnimationEnd() {
    if (modalPanel_ && modalPanel_->closeButtonTimer) modalPanel_->closeButtonTimer->StartTimer();
}

void ModalNestedPanel::OnHideAnimationEnd() {
    // Goes off before the panel's handler, whose callback may show the dialog again and must not
    // be undone here.
    gameObject()->SetActive(false);
    if (modalPanel_) modalPanel_->OnHideAnimationEnd();
}

}  // namespace qx
