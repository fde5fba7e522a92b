/*
 * Arranges children in equal cells. SetLayout gets the column count, derives the rows and the
 * space used, optionally resizes its own rectangle to that, and then places each child by its
 * index.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace qe {

int GridLayoutGroup::columnCount(size_t n) const {
    // At least one column is returned in every case, since SetLayout divides by the result.
    if (n == 0) return 1;
    int count = static_cast<int>(n);
    switch (constraint) {
        case Constraint::FixedColumnCount: return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            int rows = std::max(1, constraintCount);
            // Rounds up so that the rows suffice: 7 children in 3 rows need 3 columns.
            return std::max(1, (count + rows - 1) / rows);
        }
        case Constraint::Flexible: break;
    }
    auto* self = GetComponent<RectTransform>();
    float width = self ? self->rect().width() - padding.x - padding.y : cellSize.x;
    // The last column needs no spacing after it, hence the added one: a width of 320 with cells of
    // 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps rounding from losing an exact fit.
    int fit = static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
    return std::clamp(fit, 1, count);
}

void GridLayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    auto children = LayoutChildren();
    int cols = columnCount(children.size());
    int rows = children.empty() ? 0 : static_cast<int>((children.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols));
    glm::vec2 used{cols * cellSize.x + static_cast<float>(std::max(0, cols - 1)) * spacing.x,
                   rows * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y};
    if (fitToContents) {
        self->SetSizeWithCurrentAnchors(0, used.x + padding.x + padding.y);
        self->SetSizeWithCurrentAnchors(1, used.y + padding.z + padding.w);
    }
    // Read after the resize above, so alignment sees the new size.
    glm::vec2 inner = self->rect().size() - glm::vec2(padding.x + padding.y, padding.z + padding.w);
    glm::vec2 align = alignmentFraction();
    // Cells that overflow the group start at the top-left padding instead of moving out past it.
    glm::vec2 start{padding.x + std::max(0.0f, inner.x - used.x) * align.x,
                    padding.z + std::max(0.0f, inner.y - used.y) * align.y};
    for (size_t i = 0; i < children.size(); ++i) {
        // With 3 columns, child 4 lands in column 1 of row 1.
        int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
        Place(children[i], start + glm::vec2(c, r) * (cellSize + spacing), cellSize);
    }
}

void GridLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    QE_FIELD(v, cellSize);
    QE_FIELD(v, spacing);
    QE_FIELD(v, constraint);
    QE_FIELD(v, constraintCount);
}

QE_REGISTER_COMPONENT(GridLayoutGroup);

}  // namespace qe
