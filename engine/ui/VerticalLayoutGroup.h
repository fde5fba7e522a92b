/*
 * A layout group with no behaviour of its own: it passes 1 to the shared base, which does the
 * arranging.
 */
#pragma once
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace qe {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    QE_COMPONENT(VerticalLayoutGroup)
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
};

}  // namespace qe
