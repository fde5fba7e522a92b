#include "engine/ui/RectMask.h"

#include "engine/core/ComponentRegistry.h"

namespace qe {
QE_REGISTER_COMPONENT(RectMask);
}  // namespace qe
