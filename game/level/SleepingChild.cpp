/*
 * Passes visibility changes of its own object on to the parent, which counts them; without a
 * parent nothing happens.
 */
#include "game/level/SleepingChild.h"

#include "engine/core/ComponentRegistry.h"
#include "game/level/SleepingObject.h"

namespace qx {

QE_REGISTER_COMPONENT(SleepingChild);

void SleepingChild::OnBecameVisible() {
    if (parent) parent->WakeUp();
}

void SleepingChild::OnBecameInvisible() {
    if (parent) parent->Sleep();
}

}  // namespace qx
