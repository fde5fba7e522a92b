/*
 * Registers the vertical layout group as a component.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/ComponentRegistry.h"

namespace qe {
QE_REGISTER_COMPONENT(VerticalLayoutGroup);
}  // namespace qe
