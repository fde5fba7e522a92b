#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace qxtest {

// A root canvas covering a screen of the given size.
inline qe::Canvas* MakeCanvas(const std::string& name, glm::vec2 screen = {800, 600}, int sortingOrder = 0) {
    qe::Engine::Get().GetSubsystem<qe::UiSystem>().SetScreenSize(screen);
    auto* go = qe::GameObject::Create(name);
    auto* c = go->AddComponent<qe::Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

// A child UI object with a rectangle placed by anchors, pivot, position and size.
inline qe::RectTransform* MakeRect(qe::Component* parent, const std::string& name, glm::vec2 anchorMin,
                                   glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    auto* go = qe::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* r = go->AddComponent<qe::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

}  // namespace qxtest
