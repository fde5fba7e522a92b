#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"

namespace qe {

class RectTransform;

// Places the active children of its object. `padding` is (left, right, top,
// bottom); `childAlignment` places the children when they do not fill the
// rectangle. With `fitToContents` the group resizes its own rectangle along
// its layout axes to hold the children (scroll-list contents).
class LayoutGroup : public Behaviour {
public:
    glm::vec4 padding{0.0f};
    TextAlign childAlignment = TextAlign::UpperLeft;
    bool fitToContents = false;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

    virtual void SetLayout() = 0;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& o)
        : Behaviour(o), padding(o.padding), childAlignment(o.childAlignment), fitToContents(o.fitToContents) {}
    std::vector<RectTransform*> LayoutChildren() const;
    // Puts a child's top-left corner at `topLeft` (from the group's top-left
    // corner, y down) with the given size.
    static void Place(RectTransform* child, glm::vec2 topLeft, glm::vec2 size);
    // Fraction (0 start, 0.5 middle, 1 end) of spare room before the children.
    glm::vec2 alignmentFraction() const;
};

}  // namespace qe
