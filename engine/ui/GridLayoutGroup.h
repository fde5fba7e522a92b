#pragma once
#include "engine/ui/LayoutGroup.h"

namespace qe {

// Places the children in cells of `cellSize`, row by row from the top left.
class GridLayoutGroup final : public LayoutGroup {
    QE_COMPONENT(GridLayoutGroup)

    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup&) = default;

    int columnCount(size_t childCount) const;
    void SetLayout() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace qe
