/*
 * Registers the horizontal layout group as a component.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/ComponentRegistry.h"

namespace qe {
QE_REGISTER_COMPONENT(HorizontalLayoutGroup);
}  // namespace qe
