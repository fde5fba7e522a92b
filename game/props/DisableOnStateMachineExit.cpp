/*
 * Switches off the object of the animator passed to the callback, leaving it in place to be
 * activated again.
 */
#include "game/props/DisableOnStateMachineExit.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace qx {

QE_REGISTER_COMPONENT(DisableOnStateMachineExit);

void DisableOnStateMachineExit::OnStateMachineExit(qe::Animator* animator) {
    if (animator && animator->gameObject()) animator->gameObject()->SetActive(false);
}

}  // namespace qx
