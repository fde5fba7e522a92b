#include "engine/ui/RectMask.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace qe {

// Rectangles cache the masks of their objects.
RectMask::RectMask() { RectTransform::PartsChanged(); }
RectMask::RectMask(const RectMask& o) : Behaviour(o) { RectTransform::PartsChanged(); }
RectMask::~RectMask() { RectTransform::PartsChanged(); }

QE_REGISTER_COMPONENT(RectMask);

}  // namespace qe
