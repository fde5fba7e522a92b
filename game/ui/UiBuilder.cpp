/*
 * Static helpers that assemble interface objects from code and keep no state of their own. A
 * caller usually makes an object with Child, then hands it to the other helpers, which add the
 * components and fill them in. ScreenCanvas goes through Place, so the object has its rect
 * transform before the canvas is added.
 */
#include "game/ui/UiBuilder.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace qx {

qe::GameObject* UiBuilder::Child(qe::GameObject* parent, const std::string& name) {
    auto* go = qe::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
}

qe::RectTransform* UiBuilder::Place(qe::GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                                    glm::vec2 size, glm::vec2 pivot) {
    // Reusing the rect transform lets a second call move the same object; all five values are
    // overwritten.
    auto* rt = go->GetComponent<qe::RectTransform>();
    if (!rt) rt = go->AddComponent<qe::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

qe::Canvas* UiBuilder::ScreenCanvas(qe::GameObject* go, int sortingOrder) {
    // Anchors at both corners with zero size delta stretch the rect over its whole parent.
    Place(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* canvas = go->AddComponent<qe::Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

qe::Text* UiBuilder::Label(qe::GameObject* go, const std::string& text, float size, qe::TextAlign align, bool bold) {
    auto* label = go->AddComponent<qe::Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = align;
    label->font = bold ? "DejaVuSans-Bold" : "DejaVuSans";
    label->raycastTarget = false;
    return label;
}

}  // namespace qx
