#pragma once
#include "engine/ui/LayoutGroup.h"

namespace qe {

// Lines the children up along one axis with `spacing` between them. A
// controlled size across the line fills the group; along the line the
// children keep their sizes, and with force-expand share out spare room.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void SetLayout() override;
    void Fields(FieldVisitor& v) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int axis) : axis_(axis) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

private:
    int axis_;  // 0 horizontal, 1 vertical
};

}  // namespace qe
