/*
 * Lays children out in a line for both directions, using axis_ to index x or y. SetLayout measures
 * the children, optionally fits the group to them, shares out or aligns the spare room and then
 * places each child with a running cursor.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace qe {

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    auto children = LayoutChildren();
    const int main = axis_, cross = 1 - axis_;
    // Work in a y-down frame: x right, y down from the top-left corner.
    glm::vec2 padMin{padding.x, padding.z}, padMax{padding.y, padding.w};
    glm::vec2 sizes[2];
    std::vector<glm::vec2> childSizes;
    float total = 0;
    for (auto* c : children) {
        glm::vec2 s = c->rect().size();
        childSizes.push_back(s);
        total += s[main];
    }
    // Spacing lies between children only; the test also keeps size() - 1 from wrapping round when
    // there are none.
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    float crossMax = 0;
    for (auto& s : childSizes) crossMax = std::max(crossMax, s[cross]);

    if (fitToContents) {
        float want = total + padMin[main] + padMax[main];
        self->SetSizeWithCurrentAnchors(main, want);
        float wantCross = crossMax + padMin[cross] + padMax[cross];
        // A controlled cross size is taken from the group, so the group is not fitted to the
        // children in that direction.
        if (!(main == 0 ? childControlHeight : childControlWidth)) self->SetSizeWithCurrentAnchors(cross, wantCross);
    }
    // Must follow the fitting, which may have changed the rectangle.
    glm::vec2 inner = self->rect().size() - padMin - padMax;
    bool controlMain = main == 0 ? childControlWidth : childControlHeight;
    bool controlCross = main == 0 ? childControlHeight : childControlWidth;
    bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
    float extra = inner[main] - total;
    float perChild = 0;
    // Expansion needs the main size to be controlled as well. Two children of 100 with spacing 20
    // in 300 leave 80, so each grows by 40 to 140; nothing is then left for alignment.
    if (extra > 0 && expandMain && controlMain && !children.empty()) {
        perChild = extra / static_cast<float>(children.size());
        extra = 0;
    }
    glm::vec2 align = alignmentFraction();
    // When the children overflow, extra is negative and the line starts at the padding.
    float cursor = padMin[main] + std::max(0.0f, extra) * align[main];
    (void)sizes;
    for (size_t i = 0; i < children.size(); ++i) {
        glm::vec2 s = childSizes[i];
        s[main] += perChild;
        // A controlled cross size fills the group (there are no preferred sizes
        // to use instead), so rows follow when the group is resized.
        if (controlCross) s[cross] = inner[cross];
        glm::vec2 pos;
        pos[main] = cursor;
        pos[cross] = padMin[cross] + std::max(0.0f, inner[cross] - s[cross]) * align[cross];
        Place(children[i], pos, s);
        cursor += s[main] + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    QE_FIELD(v, spacing);
    QE_FIELD(v, childControlWidth);
    QE_FIELD(v, childControlHeight);
    QE_FIELD(v, childForceExpandWidth);
    QE_FIELD(v, childForceExpandHeight);
}

}  // namespace qe
