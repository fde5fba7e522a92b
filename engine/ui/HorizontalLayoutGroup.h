/*
 * Fixes the shared line layout to axis 0, so children run from left to right.
 */
#pragma once
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace qe {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    QE_COMPONENT(HorizontalLayoutGroup)
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
};

}  // namespace qe
