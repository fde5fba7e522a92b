/*
 * Holds what concrete layouts share: enrolling with UiSystem while enabled, collecting the
 * children to arrange, and turning top-left, y-down positions into anchored ones.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace qe {

void LayoutGroup::OnEnable() { Engine::Get().GetSubsystem<UiSystem>().Register(this); }

// Unlike OnEnable, copes with the engine or UiSystem being absent.
void LayoutGroup::OnDisable() {
    if (Engine* e = Engine::current())
        if (auto* s = e->FindSubsystem<UiSystem>()) s->Unregister(this);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* c : transform()->children())
        if (c->gameObject()->activeSelf())
            if (auto* r = c->gameObject()->GetComponent<RectTransform>()) out.push_back(r);
    return out;
}

void LayoutGroup::Place(RectTransform* child, glm::vec2 topLeft, glm::vec2 size) {
    child->anchorMin = child->anchorMax = {0.0f, 1.0f};
    child->sizeDelta = size;
    // Pivot (0.5, 0.5), size 100x40 and topLeft (10, 20) give (60, -40).
    child->anchoredPosition = {topLeft.x + child->pivot.x * size.x, -topLeft.y - (1.0f - child->pivot.y) * size.y};
}

glm::vec2 LayoutGroup::alignmentFraction() const {
    // Relies on TextAlign running in rows of three: value 5 gives (1, 0.5).
    int a = static_cast<int>(childAlignment);
    return {static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f};
}

void LayoutGroup::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    QE_FIELD(v, padding);
    QE_FIELD(v, childAlignment);
    QE_FIELD(v, fitToContents);
}

}  // namespace qe
